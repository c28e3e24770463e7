#include "tests/engines/EngineRig.h"

#include "transfer/engines/BatchReceiver.h"
#include "transfer/engines/BatchSender.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace yax::test {

namespace {

std::string MakeTempDir()
{
    char tmpl[] = "/tmp/yaxeng.XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    if (!d)
        throw std::runtime_error("mkdtemp failed");
    return d;
}

} // namespace

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

EngineRig::EngineRig(const LineFaults& toPeer, const LineFaults& fromPeer, unsigned seed)
    : m_line(std::make_unique<LineSimulator>(toPeer, fromPeer, seed)), m_ourDir(MakeTempDir()),
      m_peerDir(MakeTempDir())
{
}

EngineRig::~EngineRig()
{
    if (m_peerPid > 0) {
        ::kill(m_peerPid, SIGKILL);
        ::waitpid(m_peerPid, nullptr, 0);
    }
    if (m_peerErr >= 0)
        ::close(m_peerErr);
    std::error_code ec;
    std::filesystem::remove_all(m_ourDir, ec);
    std::filesystem::remove_all(m_peerDir, ec);
}

void EngineRig::StartPeer(const std::vector<std::string>& argv)
{
    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const std::string device = m_line->PathB();
    const int output = m_line->PeerOutputPipe();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        // Not the controlling terminal: its end would hang the line up for everyone.
        const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0 || ::chdir(m_peerDir.c_str()) != 0)
            ::_exit(126);
        ::dup2(fd, 0);
        ::dup2(output >= 0 ? output : fd, 1);
        ::dup2(errPipe[1], 2);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(errPipe[1]);
    if (output >= 0)
        ::close(output);
    m_peerErr = errPipe[0];
    ::fcntl(m_peerErr, F_SETFL, O_NONBLOCK);
    m_peerPid = pid;
}

void EngineRig::SignalPeer(int sig)
{
    if (m_peerPid > 0)
        ::kill(m_peerPid, sig);
}

PeerResult EngineRig::WaitPeer(int timeoutMs)
{
    PeerResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        char buf[1024];
        ssize_t n;
        while ((n = ::read(m_peerErr, buf, sizeof buf)) > 0)
            result.Output.append(buf, static_cast<std::size_t>(n));
        const pid_t r = ::waitpid(m_peerPid, &status, WNOHANG);
        if (r == m_peerPid) {
            result.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_peerPid, SIGKILL);
            ::waitpid(m_peerPid, &status, 0);
            result.ExitStatus = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    char buf[1024];
    ssize_t n;
    while ((n = ::read(m_peerErr, buf, sizeof buf)) > 0)
        result.Output.append(buf, static_cast<std::size_t>(n));
    m_peerPid = -1;
    return result;
}

int EngineRig::OpenSideA()
{
    const int fd = ::open(m_line->PathA().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open side A");
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    return fd;
}

std::string EngineRig::MessageText() const
{
    std::string all;
    for (const auto& m : m_messages) {
        for (char c : m)
            all += c == '\033' ? '^' : c;
        all += '\n';
    }
    return all;
}

int EngineRig::Send(const std::string& invocation, const std::string& flags, const std::vector<std::string>& files,
                    long baud, const std::function<void(DescriptorHost&)>& prepare)
{
    const int fd = OpenSideA();
    int exitCode;
    {
        DescriptorHost host(fd, baud, m_ourDir);
        if (invocation == "sz")
            host.Unget("**");
        if (prepare)
            prepare(host);
        EngineSettings settings = EngineSettings::FromArguments(invocation, flags, baud);
        settings.HeaderTimeout = HeaderTimeout;
        BatchSender sender(host, settings);
        int cantOpen = 0;
        exitCode = sender.Run(files, &cantOpen) | (cantOpen ? 1 : 0);
        m_messages = host.Messages();
    }
    ::close(fd);
    return exitCode;
}

int EngineRig::Receive(const std::string& invocation, const std::string& flags, const std::string& path, long baud,
                       const std::function<void(DescriptorHost&)>& prepare)
{
    const int fd = OpenSideA();
    int exitCode;
    {
        DescriptorHost host(fd, baud, m_ourDir);
        if (prepare)
            prepare(host);
        EngineSettings settings = EngineSettings::FromArguments(invocation, flags, baud);
        settings.HeaderTimeout = HeaderTimeout;
        BatchReceiver receiver(host, settings);
        exitCode = receiver.Run(path);
        m_messages = host.Messages();
    }
    ::close(fd);
    return exitCode;
}

} // namespace yax::test
