#include "tests/bplus/BPlusRig.h"

#include "plugins/bplus/BPlusEntry.h"
#include "serial/Port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace yax::test {

BPlusRig::BPlusRig()
{
    if (!Pip.Opened())
        ADD_FAILURE() << "the port driver could not open the pseudo-terminal";
    bplus::TheEngine().SetViewFactory(nullptr);
    bplus::TheEngine().ResetForEnq();
}

void BPlusRig::SetProfileSettings(int timeout, int attempts, int disableEnq, int disableMessage)
{
    const int32_t v[4] = {timeout, attempts, disableEnq, disableMessage};
    auto* p = reinterpret_cast<const uint8_t*>(v);
    Pip.Desktop.Profile[std::string(bplus::kProfileApp) + "/" + bplus::kProfileKey].assign(p, p + sizeof v);
}

SimResult BPlusRig::RunWith(const std::vector<std::string>& args, int timeoutMs, const std::function<void()>& step)
{
    SimResult result;
    int err[2];
    if (::pipe(err) != 0)
        return result;
    const int line = Pip.Peer.MasterFd();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(line, 0);
        ::dup2(line, 1);
        ::dup2(err[1], 2);
        ::close(err[0]);
        if (::chdir(m_sim.Path().c_str()) != 0)
            ::_exit(2);
        std::vector<std::string> copy = args;
        std::string prog = YAX_BPLUS_HOST;
        std::vector<char*> argv{prog.data()};
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(prog.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(err[1]);
    ::fcntl(err[0], F_SETFL, O_NONBLOCK);
    auto collect = [&] {
        char buf[4096];
        for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;)
            result.Output.append(buf, static_cast<size_t>(n));
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        collect();
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            result.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        step();
    }
    collect();
    ::close(err[0]);
    return result;
}

SimResult BPlusRig::Run(const std::vector<std::string>& args, int timeoutMs)
{
    Pip.Refill();
    PipHost* host = &Pip.Host;
    if (bplus::Intro(host, &Self) != 0) {
        ADD_FAILURE() << "pipIntro refused the host";
        return {};
    }
    int previous = -1;
    return RunWith(args, timeoutMs, [&] {
        const int b = PortGetByteWait(1);
        if (b == kNoByte)
            return;
        const bool enq = b == 0x05 && Self.uploadTrigger[0] == 0x05;
        const bool leadIn = previous == 0x10 && b == 'B' && Self.downloadTrigger[0] == 0x10;
        if ((enq || leadIn) && Starts < MaxStarts) {
            if (leadIn && !TerminalText.empty())
                TerminalText.pop_back();
            ++Starts;
            Pip.Refill();
            if (bplus::Init(host, &Self) == 0) {
                PortSuspend();
                if (enq)
                    bplus::Send(host, &Self);
                else
                    bplus::Receive(host, &Self);
                PortResume();
            }
            bplus::Cleanup(host, &Self);
            previous = -1;
            return;
        }
        TerminalText += static_cast<char>(b);
        previous = b;
    });
}

SimResult BPlusRig::RunDispatch(const std::vector<std::string>& args, int timeoutMs)
{
    char byte = 0;
    return RunWith(args, timeoutMs, [&] {
        // One byte at a time, so that what follows a trigger stays on the line for the
        // plug-in, as with the program's own polling of the port.
        const int b = PortGetByteWait(1);
        if (b == kNoByte)
            return;
        byte = static_cast<char>(b);
        Pip.Client.SetInput(&byte, 1);
        while (Pip.Receive->ProcessReceived() >= 0)
            Pip.Receive->FlushReceived();
    });
}

} // namespace yax::test
