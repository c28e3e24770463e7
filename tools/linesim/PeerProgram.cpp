#include "tools/linesim/PeerProgram.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace yax {

PeerProgram::~PeerProgram()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_err >= 0)
        ::close(m_err);
}

bool PeerProgram::Start(LineSimulator& line, int side, const std::vector<std::string>& argv, const std::string& dir,
                        bool outputPipe)
{
    int errPipe[2];
    if (argv.empty() || ::pipe2(errPipe, O_CLOEXEC) != 0)
        return false;
    const std::string device = side == 0 ? line.PathA() : line.PathB();
    const int output = outputPipe ? line.PeerOutputPipe(side) : -1;
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        // Not the controlling terminal: the end of the session would hang the line up.
        const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0 || ::chdir(dir.c_str()) != 0)
            ::_exit(126);
        ::dup2(fd, 0);
        ::dup2(output >= 0 ? output : fd, 1);
        ::dup2(errPipe[1], 2);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(errPipe[1]);
    if (output >= 0)
        ::close(output);
    if (pid < 0) {
        ::close(errPipe[0]);
        return false;
    }
    m_err = errPipe[0];
    ::fcntl(m_err, F_SETFL, O_NONBLOCK);
    m_pid = pid;
    return true;
}

void PeerProgram::Signal(int sig)
{
    if (m_pid > 0)
        ::kill(m_pid, sig);
}

void PeerProgram::Collect()
{
    char buf[1024];
    ssize_t n;
    while (m_err >= 0 && (n = ::read(m_err, buf, sizeof buf)) > 0)
        m_stderr.append(buf, static_cast<std::size_t>(n));
}

int PeerProgram::Wait(int timeoutMs)
{
    if (m_pid <= 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    int result = -1;
    rusage usage{};
    for (;;) {
        Collect();
        const pid_t r = ::wait4(m_pid, &status, WNOHANG, &usage);
        if (r == m_pid) {
            result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
            ::wait4(m_pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Collect();
    m_cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m_pid = -1;
    return result;
}

} // namespace yax
