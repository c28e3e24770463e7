#include "tests/kermit/CKermitPeer.h"

#include "tests/support/TempDir.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace yax::test {

CKermitPeer::~CKermitPeer()
{
    if (m_pid > 0) {
        ::kill(-m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool CKermitPeer::Start(const std::string& device, long rate, const std::vector<std::string>& args,
                        const std::string& dir)
{
    m_log = dir + "/.kermit-messages";
    std::vector<std::string> argv = {"kermit", "-Y", "-q", "-l", device, "-b", std::to_string(rate)};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    // C-Kermit ends a LOGOUT by hanging up its parent, as it would a login shell: the
    // parent is a small process of its own that passes the exit status on.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || ::chdir(dir.c_str()) != 0)
            ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        const pid_t kermit = ::fork();
        if (kermit == 0) {
            ::execvp(raw[0], raw.data());
            ::_exit(127);
        }
        ::signal(SIGHUP, SIG_IGN);
        int status = 0;
        while (kermit > 0 && ::waitpid(kermit, &status, 0) < 0 && errno == EINTR) {
        }
        ::_exit(kermit < 0 ? 126 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    if (pid < 0)
        return false;
    m_pid = pid;
    return true;
}

int CKermitPeer::Wait(int timeoutMs)
{
    if (m_pid <= 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string CKermitPeer::Messages() const
{
    return ReadFile(m_log);
}

} // namespace yax::test
