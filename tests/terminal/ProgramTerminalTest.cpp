// The program's own terminal on a real line: the port driver over a pseudo-terminal,
// the capture buffer and the desktop, reached through the named operations the rest of
// the program calls.
#include "app/Startup.h"
#include "capture/Capture.h"
#include "options/Options.h"
#include "serial/DeviceNames.h"
#include "serial/Port.h"
#include "terminal/LineTail.h"
#include "terminal/PortClient.h"
#include "terminal/ProgramTerminal.h"
#include "terminal/Terminal.h"
#include "tests/serial/PtyPeer.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace yax::test {
namespace {

class ProgramTerminalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OptionsReset(Opt);
        Startup = StartupSettings{};
        Startup.DeviceName = peer.SlavePath();
        Startup.Rows = 5;
        Startup.Columns = 20;
        DeviceDirectory = "/dev";
        setenv("YAX_LOCKDIR", lockDir.Path().c_str(), 1);
        PortStatus = 0;
        CaptureResize();
        CaptureClear();
        ASSERT_EQ(PortOpen(), 0);
        PortApplySettings();
        StartTerminal();
    }
    void TearDown() override
    {
        StopTerminal();
        PortClose();
        unsetenv("YAX_LOCKDIR");
    }

    // Polls as the main window's timer does until n bytes have been shown (bounded, so
    // lost bytes fail the test instead of hanging it).
    void PollUntil(const std::string& text)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            if (ProcessReceived() != -1)
                FlushReceived();
            else if (TheTerminal()->Screen().RowText(0) == text)
                return;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        FAIL() << "the screen shows \"" << TheTerminal()->Screen().RowText(0) << "\"";
    }

    ScriptedDesktop desktop;
    PtyPeer peer;
    TempDir lockDir;
};

TEST_F(ProgramTerminalTest, ShowsCapturesAndAnswersTheHost)
{
    peer.Send("hello" "\x1b[6n" "\x1b[1q" "\x1b[31m");
    PollUntil("hello");
    EXPECT_EQ(peer.Receive(6), "\x1b[1;6R");
    EXPECT_EQ(PortStatus, 0x101u);
    EXPECT_GE(desktop.LampRedraws, 1);
    CaptureReader capture;
    ASSERT_NE(capture.Data(), nullptr);
    EXPECT_EQ(std::string(capture.Data(), capture.Size()), "hello");
}

TEST_F(ProgramTerminalTest, SendsTypedBytesAndEchoesThemLocally)
{
    Opt.LocalEcho = 1;
    SendTypedByte('h');
    SendTypedByte('i');
    EXPECT_EQ(peer.Receive(2), "hi");
    EXPECT_EQ(TheTerminal()->Screen().RowText(0), "hi");
}

TEST_F(ProgramTerminalTest, TheNamedOperationsReachTheTerminal)
{
    TermWrite("abc", -1);
    conputs("\r\nraw", -1);
    EXPECT_EQ(TheTerminal()->Screen().RowText(0), "abc");
    EXPECT_EQ(TheTerminal()->Screen().RowText(1), "raw");
    ClearScreen();
    EXPECT_EQ(TheTerminal()->Screen().RowText(1), "");
    EXPECT_EQ(PortStatus, 0u);
    char out[2];
    EXPECT_EQ(MapLineEnd('\r', 1, out), 2);
    peer.Send("tail");
    PollUntil("tail");
    ASSERT_NE(TheLineTail(), nullptr);
    EXPECT_STREQ(TheLineTail()->Text(), "tail");
}

} // namespace
} // namespace yax::test
