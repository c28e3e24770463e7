// The tap queue: the event stream two recording taps receive for uploads, downloads,
// resumed downloads, seeks and single-byte reads, and the start of a tap program.
#include "tests/transfer/TransferFixture.h"

#include "options/Options.h"
#include "taps/TapListen.h"
#include "taps/TapQueue.h"
#include "transfer/TransferDriver.h"
#include "transfer/TransferState.h"
#include "transfer/XferFile.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace yax::test {

namespace {

// yax-tap-record running as a child; Stop() ends it and returns its lines.
class RecordingTap {
public:
    explicit RecordingTap(const std::string& out) : m_out(out)
    {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(pipeFds[1], 1);
            ::close(pipeFds[0]);
            ::execl(YAX_TAP_RECORD, YAX_TAP_RECORD, "--out", out.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        // It says "ready" once its socket listens.
        std::FILE* in = ::fdopen(pipeFds[0], "r");
        char line[512] = {};
        if (in && std::fgets(line, sizeof line, in))
            m_ready = line;
        if (in)
            std::fclose(in);
    }
    ~RecordingTap() { Stop(); }
    const std::string& Ready() const { return m_ready; }
    std::vector<std::string> Stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
        std::vector<std::string> lines;
        std::istringstream text(ReadFile(m_out));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::string m_out;
    pid_t m_pid = -1;
    std::string m_ready;
};

std::string Hex(const std::string& bytes)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}

// The data of the events of one kind ("write" or "read"), joined, as hex.
std::string Joined(const std::vector<std::string>& lines, const std::string& kind)
{
    std::string all;
    for (const std::string& line : lines) {
        if (line.rfind(kind + " ", 0) != 0)
            continue;
        std::size_t space = line.find(' ', kind.size() + 1);
        all += line.substr(space + 1);
    }
    return all;
}

std::vector<std::string> Kinds(const std::vector<std::string>& lines)
{
    std::vector<std::string> kinds;
    for (const std::string& line : lines) {
        std::string kind = line.substr(0, line.find(' '));
        if (kinds.empty() || kinds.back() != kind || (kind != "read" && kind != "write"))
            kinds.push_back(kind);
    }
    return kinds;
}

class TapTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        first = std::make_unique<RecordingTap>(Path("tapA.log"));
        second = std::make_unique<RecordingTap>(Path("tapB.log"));
        ASSERT_EQ(first->Ready().substr(0, 7), "ready A");
        ASSERT_EQ(second->Ready().substr(0, 7), "ready B");
    }
    std::pair<std::vector<std::string>, std::vector<std::string>> Stop()
    {
        EXPECT_TRUE(TapDrain(5000));
        // The connections have ended on the terminal's side; the taps read to the end.
        ::usleep(100000);
        return {first->Stop(), second->Stop()};
    }
    std::unique_ptr<RecordingTap> first, second;
};

std::string Data(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(i * 13 + 5);
    return s;
}

} // namespace

TEST_F(TapTest, UploadEventsReachBothTaps)
{
    const std::string data = Data(2500);
    WriteFile(Path("up.bin"), data);
    auto result = Peer([](TestPeer& p) { return p.Receive(); });
    ASSERT_EQ(SendMain({"st", "-b", Path("up.bin")}), 0);
    ASSERT_TRUE(result.get().Ok);
    auto [a, b] = Stop();
    EXPECT_TRUE(a == b) << a.size() << " / " << b.size();
    const std::vector<std::string> expected = {"connect", "hello", "open-read", "read", "close", "disconnect"};
    EXPECT_EQ(Kinds(a), expected);
    ASSERT_GE(a.size(), 3u);
    EXPECT_EQ(a[1], "hello " + std::to_string(::getpid()) + " YAX 1.32");
    EXPECT_EQ(a[2], "open-read " + Path("up.bin") + " 2500");
    EXPECT_TRUE(Joined(a, "read") == Hex(data));
}

TEST_F(TapTest, ResumedDownloadShowsTheOldPartFirst)
{
    const std::string data = Data(3000);
    WriteFile(Download() + "/down.bin", data.substr(0, 1000));
    Opt.FileExists = 2;
    auto result = Peer([&](TestPeer& p) { return p.Send({{"down.bin", data}}); });
    ASSERT_EQ(ReceiveMain({"rt", "-b", Download() + "/"}), 0);
    PeerResult got = result.get();
    ASSERT_TRUE(got.Ok);
    EXPECT_EQ(got.Files[0].StartedAt, 1000);
    EXPECT_EQ(ReadFile(Download() + "/down.bin"), data);
    auto [a, b] = Stop();
    EXPECT_TRUE(a == b) << a.size() << " / " << b.size();
    const std::vector<std::string> expected = {"connect", "hello", "open-write", "write", "close", "disconnect"};
    EXPECT_EQ(Kinds(a), expected);
    EXPECT_EQ(a[2], "open-write " + Download() + "/down.bin 3000");
    EXPECT_TRUE(a[3] == "write 1000 " + Hex(data.substr(0, 1000)));
    EXPECT_TRUE(Joined(a, "write") == Hex(data));
}

TEST_F(TapTest, EachFileOfABatchHasItsOwnConnection)
{
    WriteFile(Path("one"), "1111");
    WriteFile(Path("two"), "22");
    auto result = Peer([](TestPeer& p) { return p.Receive(nullptr, [](const std::string& name) {
        return name == "two" ? 1L : 0L; }); });
    ASSERT_EQ(SendMain({"st", "-b", Path("one"), Path("two")}), 0);
    ASSERT_TRUE(result.get().Ok);
    auto [a, b] = Stop();
    EXPECT_TRUE(a == b) << a.size() << " / " << b.size();
    const std::vector<std::string> expected = {"connect", "hello", "open-read", "read", "close", "disconnect",
                                               "connect", "hello", "open-read", "seek", "read", "close",
                                               "disconnect"};
    EXPECT_EQ(Kinds(a), expected);
    bool seek = false;
    for (const std::string& line : a)
        seek = seek || line == "seek 1";
    EXPECT_TRUE(seek);
    EXPECT_EQ(Joined(a, "read"), Hex("1111") + Hex("2"));
}

TEST_F(TapTest, SingleByteReadsCarryTheirValue)
{
    WriteFile(Path("b"), "AB");
    std::FILE* f = XferOpen(Path("b"), "rb", 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(XferGetByte(f), 'A');
    EXPECT_EQ(XferGetByte(f), 'B');
    EXPECT_EQ(XferGetByte(f), -1);
    EXPECT_EQ(XferSeek(f, 0, SEEK_END), 0);
    EXPECT_EQ(XferTell(f), 2);
    EXPECT_EQ(XferClose(f), 0);
    auto [a, b] = Stop();
    EXPECT_TRUE(a == b) << a.size() << " / " << b.size();
    const std::vector<std::string> expected = {"connect", "hello 0", "open-read " + Path("b") + " 2",
                                               "getbyte 65", "getbyte 66", "getbyte -1", "seek 0", "close",
                                               "disconnect"};
    ASSERT_EQ(a.size(), expected.size());
    a[1] = "hello 0";
    EXPECT_EQ(a, expected);
}

TEST_F(TapTest, AFailedOpenLetsTheTapsGo)
{
    EXPECT_EQ(XferOpen(Path("missing/x"), "wb", 5), nullptr);
    auto [a, b] = Stop();
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[2], "open-write " + Path("missing/x") + " 5");
    EXPECT_EQ(a[3], "disconnect");
}

TEST(TapStart, StartTapsLooksForTheExtensionsProgramThenTapAll)
{
    ScriptedDesktop desktop;
    TempDir dir;
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", dir.Path().c_str(), 1);
    for (const char* name : {"tap_gif", "tap_all"}) {
        WriteFile(dir.Path(name), "#!/bin/sh\n");
        std::filesystem::permissions(dir.Path(name), std::filesystem::perms::owner_all);
    }
    OptionsReset(Opt);
    Opt.StartTaps = 1;
    desktop.RunSucceeds = false;
    EXPECT_EQ(TapConnect("DOWNLOAD/PIC.GIF"), 0);
    ASSERT_EQ(desktop.Runs.size(), 2u);
    EXPECT_EQ(desktop.Runs[0].Program, dir.Path("tap_gif"));
    EXPECT_EQ(desktop.Runs[1].Program, dir.Path("tap_all"));
    desktop.Runs.clear();
    std::filesystem::remove(dir.Path("tap_gif"));
    TapConnect("x.gif");
    ASSERT_EQ(desktop.Runs.size(), 1u);
    EXPECT_EQ(desktop.Runs[0].Program, dir.Path("tap_all"));
    desktop.Runs.clear();
    Opt.StartTaps = 0;
    TapConnect("x.gif");
    EXPECT_TRUE(desktop.Runs.empty());
    TapDisconnect();
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
}

} // namespace yax::test

namespace yax::test {

TEST(TapSlow, ATapThatDoesNotReadNeverHoldsTheTransfer)
{
    ScriptedDesktop desktop;
    TempDir dir;
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    OptionsReset(Opt);
    // A tap that listens but never takes a connection's data.
    std::string error;
    TapSocket socket = TapListen(error);
    ASSERT_GE(socket.Fd, 0) << error;
    std::FILE* f = XferOpen(dir.Path("big"), "wb", 0);
    ASSERT_NE(f, nullptr);
    const std::string block(8192, 'x');
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(XferWrite(block.data(), 1, block.size(), f), block.size());
    EXPECT_EQ(XferClose(f), 0);
    EXPECT_EQ(ReadFile(dir.Path("big")).size(), 512u * 8192u);
    EXPECT_FALSE(TapDrain(100));
    // Once the tap is gone its connection gives up what it held.
    TapUnlisten(socket);
    EXPECT_TRUE(TapDrain(5000));
    unsetenv("XDG_RUNTIME_DIR");
}

} // namespace yax::test
