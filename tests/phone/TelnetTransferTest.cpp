// ZMODEM through yax-modem's telnet link: the program dials a telnet host of the test
// through the emulated modem; the host runs sz or rz behind its telnet side (binary
// mode, IAC doubled), as a mailbox offering a download or waiting for an upload would.
// The transfer starts from the trigger table: the peer's request frame (automatic
// download) or its ready frame (automatic upload).
#include "tests/phone/ModemFixture.h"
#include "tests/support/RandomBytes.h"

#include "app/Commands.h"
#include "options/Options.h"
#include "phone/dial/Dialing.h"
#include "serial/Port.h"
#include "tools/modem/Telnet.h"
#include "transfer/TransferDriver.h"
#include "transfer/TransferState.h"

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace yax::test {
namespace {

// A telnet host that runs one lrzsz program for the first caller: the connection's
// data goes through the telnet codec to the program's standard input, its output back.
class TransferHost {
public:
    TransferHost(std::vector<std::string> argv, std::string dir) : m_argv(std::move(argv)), m_dir(std::move(dir))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 1);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~TransferHost()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    int Port() const { return m_port; }
    // The program's exit status once it ended, -1 while it runs or when it never started.
    int ExitStatus() const { return m_status; }
    bool Finished() const { return m_finished; }

private:
    void Serve()
    {
        pollfd p{m_listen, POLLIN, 0};
        while (!m_stop && ::poll(&p, 1, 50) <= 0) {
        }
        if (m_stop)
            return;
        const int sock = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        modem::Telnet telnet;
        const std::string offer = telnet.Start();
        ::send(sock, offer.data(), offer.size(), MSG_NOSIGNAL);
        // A moment for the caller's CONNECT to be read, as a mailbox greets first.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));

        int toProgram[2], fromProgram[2];
        if (::pipe2(toProgram, O_CLOEXEC) != 0 || ::pipe2(fromProgram, O_CLOEXEC) != 0)
            return;
        std::vector<char*> args;
        for (auto& a : m_argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(toProgram[0], 0);
            ::dup2(fromProgram[1], 1);
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 2);
            if (::chdir(m_dir.c_str()) != 0)
                ::_exit(126);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
        ::close(toProgram[0]);
        ::close(fromProgram[1]);
        Bridge(sock, toProgram[1], fromProgram[0], telnet);
        ::close(toProgram[1]);
        ::close(fromProgram[0]);
        int status = 0;
        for (int waited = 0; waited < 500 && ::waitpid(pid, &status, WNOHANG) == 0; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        m_finished = true;
        ::close(sock);
    }

    // Carries data both ways until the program closes its output.
    void Bridge(int sock, int in, int out, modem::Telnet& telnet)
    {
        pollfd p[2] = {{sock, POLLIN, 0}, {out, POLLIN, 0}};
        while (!m_stop) {
            if (::poll(p, 2, 50) <= 0)
                continue;
            char buf[4096];
            if (p[0].revents & (POLLIN | POLLHUP)) {
                const ssize_t n = ::recv(sock, buf, sizeof buf, 0);
                if (n <= 0)
                    return;
                std::string reply;
                const std::string data = telnet.Decode(std::string(buf, static_cast<std::size_t>(n)), reply);
                if (!reply.empty())
                    ::send(sock, reply.data(), reply.size(), MSG_NOSIGNAL);
                if (!WriteAll(in, data))
                    return;
            }
            if (p[1].revents & (POLLIN | POLLHUP)) {
                const ssize_t n = ::read(out, buf, sizeof buf);
                if (n <= 0)
                    return;
                const std::string data = telnet.Encode(std::string(buf, static_cast<std::size_t>(n)));
                if (::send(sock, data.data(), data.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(data.size()))
                    return;
            }
        }
    }

    static bool WriteAll(int fd, const std::string& data)
    {
        for (std::size_t done = 0; done < data.size();) {
            const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    std::vector<std::string> m_argv;
    std::string m_dir;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_status{-1};
    std::thread m_thread;
};

class TelnetTransfer : public ModemTest {
protected:
    void SetUp() override
    {
        ModemTest::SetUp();
        std::filesystem::create_directory(home.Path("dl"));
        std::filesystem::create_directory(home.Path("peer"));
        std::snprintf(Opt.DownloadPath, sizeof Opt.DownloadPath, "%s", home.Path("dl").c_str());
        std::snprintf(Opt.MailDownloadPath, sizeof Opt.MailDownloadPath, "%s", home.Path("dl").c_str());
        Opt.AutoTransfer = 1;
        Opt.FileExists = 4;  // overwrite
        Opt.Baud = 115200;   // the sender paces itself by it
    }
    void TearDown() override
    {
        Transfer = TransferState{};
        ModemTest::TearDown();
    }

    // Dials the host and reads the line as the program does until a trigger posts its
    // command.
    bool ConnectAndWaitFor(const TransferHost& host, int command)
    {
        StartModem();
        Dial("127.0.0.1:" + std::to_string(host.Port()));
        if (WaitForConnection(5000) != CallResult::Connected)
            return false;
        return PumpUntil(
            [&] {
                for (const auto& p : desktop.Posted)
                    if (p.Cmd == command)
                        return true;
                return false;
            },
            15000);
    }
};

TEST_F(TelnetTransfer, PeerRequestStartsTheDownload)
{
    // 0xFF bytes in the data test the link's IAC doubling on the way.
    const std::string data = RandomBytes(40000, 41) + std::string(300, '\xff');
    WriteFile(home.Path("peer/down.bin"), data);
    TransferHost host({"sz", "-q", "down.bin"}, home.Path("peer"));
    ASSERT_TRUE(ConnectAndWaitFor(host, CmdAutoDownload)) << CaptureText();
    desktop.OnPump = nullptr;
    CommandAutoDownload();
    EXPECT_EQ(ReadFile(home.Path("dl/down.bin")), data);
    for (int i = 0; i < 500 && !host.Finished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(host.ExitStatus(), 0);
}

TEST_F(TelnetTransfer, PeerReadyFrameStartsTheUpload)
{
    const std::string data = std::string(300, '\xff') + RandomBytes(40000, 42);
    WriteFile(home.Path("up.bin"), data);
    TransferHost host({"rz", "-q"}, home.Path("peer"));
    ASSERT_TRUE(ConnectAndWaitFor(host, CmdAutoUpload)) << CaptureText();
    desktop.OnPump = nullptr;
    desktop.MultiFileAnswers.push_back(std::vector<std::string>{home.Path("up.bin")});
    CommandAutoUpload();
    for (int i = 0; i < 1000 && !host.Finished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(host.ExitStatus(), 0);
    EXPECT_EQ(ReadFile(home.Path("peer/up.bin")), data);
}

} // namespace
} // namespace yax::test
