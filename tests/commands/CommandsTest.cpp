// The command dispatcher over the real port driver on a pseudo-terminal: refusals during
// transfers, the exit questions and the save on exit, macro locking, the receive poll
// rate, typed bytes, and the menu states.
#include "app/Commands.h"
#include "app/Startup.h"
#include "capture/Capture.h"
#include "options/OptionsFile.h"
#include "serial/Port.h"
#include "terminal/CellScreen.h"
#include "terminal/PortClient.h"
#include "terminal/ProgramTerminal.h"
#include "terminal/ReceiveDispatch.h"
#include "terminal/Terminal.h"
#include "terminal/WaitWindow.h"

#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace yax {
namespace {

using test::ScriptedDesktop;
using test::TempDir;

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("YAX_LOCKDIR", dir.Path().c_str(), 1);
        Startup = StartupSettings{};
        Startup.ProgramDir = dir.Path();
        ::mkdir(dir.Path("OPTIONS").c_str(), 0755);
        OptionsReset(Opt);
        OptionsModified = false;
        CurrentOptionsFile.clear();
        TransferActive = false;
        Opt.ConfirmExit = 1;
        CaptureResize();
        StartTerminal();
        ResetMenuStates();
    }
    void TearDown() override
    {
        PortClose();
        if (master >= 0)
            ::close(master);
        StopTerminal();
        CaptureFree();
        ::unsetenv("YAX_LOCKDIR");
    }
    // Opens the port on a fresh pseudo-terminal; the test holds the other end.
    void OpenLine()
    {
        int slave = -1;
        char name[64];
        ASSERT_EQ(0, ::openpty(&master, &slave, name, nullptr, nullptr));
        ::close(slave);
        Startup.DeviceName = name;
        ASSERT_EQ(0, PortOpen());
        PortApplySettings();
    }
    std::string ReadLine(int wantBytes)
    {
        std::string got;
        for (int tries = 0; tries < 50 && static_cast<int>(got.size()) < wantBytes; ++tries) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buf[256];
                ssize_t n = ::read(master, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, static_cast<std::size_t>(n));
            }
        }
        return got;
    }
    ScriptedDesktop desktop;
    TempDir dir;
    int master = -1;
};

TEST_F(CommandsTest, TransferRefusesAllButTicksBrowseAndExit)
{
    TransferActive = true;
    EXPECT_EQ(0, ExecCommand(CmdLockMacros));
    EXPECT_EQ(0, Opt.MacrosLocked);
    ASSERT_EQ(1u, desktop.Tones.size()) << "one alarm beep";
    EXPECT_EQ(1100, desktop.Tones[0].Hz);
    ExecCommand(CmdFifth);
    ExecCommand(CmdSecond);
    EXPECT_EQ(1u, desktop.Tones.size());
    desktop.YesNoAnswers = {false};
    EXPECT_EQ(0, ExecCommand(CmdExit));
    EXPECT_TRUE(desktop.Logged("ask:End Program:Are you sure?")) << "exit still asks";
}

TEST_F(CommandsTest, ExitAsksAndSavesModifiedOptionsToTheStandardFile)
{
    desktop.YesNoAnswers = {false, true};
    OptionsModified = true;
    Opt.Baud = 19200;
    EXPECT_EQ(0, ExecCommand(CmdExit));
    EXPECT_EQ(1, ExecCommand(CmdExit));
    OptionsReset(Opt);
    ASSERT_EQ(0, OptionsLoad(StandardOptionsFile().c_str()));
    EXPECT_EQ(19200, Opt.Baud);
}

TEST_F(CommandsTest, ExitWithoutQuestionOrSave)
{
    Opt.ConfirmExit = 0;
    Opt.SaveOnExit = 0;
    OptionsModified = true;
    EXPECT_EQ(1, ExecCommand(CmdExit));
    EXPECT_TRUE(desktop.Log.empty());
    EXPECT_FALSE(std::filesystem::exists(StandardOptionsFile()));
}

TEST_F(CommandsTest, CarrierAsksBeforeExitEvenWithoutConfirmation)
{
    OpenLine();
    // A pseudo-terminal has no modem lines: its carrier counts as present.
    Opt.ConfirmExit = 0;
    Opt.ValidCd = 1;
    desktop.YesNoAnswers = {false};
    EXPECT_EQ(0, ExecCommand(CmdExit));
    EXPECT_TRUE(desktop.Logged("ask:End Program:Carrier detect! Really quit?"));
}

TEST_F(CommandsTest, MacroLocking)
{
    ExecCommand(CmdLockMacros);
    EXPECT_EQ(1, Opt.MacrosLocked);
    EXPECT_TRUE(desktop.Logged("popup:F-Keys locked"));
    SetText(Opt.Password, "pw");
    desktop.PromptAnswers = {std::string("nope"), std::string("pw")};
    ExecCommand(CmdUnlockMacros);
    EXPECT_EQ(1, Opt.MacrosLocked);
    ExecCommand(CmdUnlockMacros);
    EXPECT_EQ(0, Opt.MacrosLocked);
    EXPECT_TRUE(desktop.Logged("popup:F-Keys now unlocked"));
}

TEST_F(CommandsTest, ReceivePollSpeedsUpAndFallsBack)
{
    OpenLine();
    PollRate = 0;
    SetPollRate(200);
    ASSERT_EQ(200, desktop.Timers[1]);
    ASSERT_EQ(5, ::write(master, "hello", 5));
    ::usleep(20000);
    TimerTick(1);
    EXPECT_EQ(10, PollRate);
    EXPECT_EQ(10, desktop.Timers[1]);
    for (int i = 0; i < 99; ++i)
        TimerTick(1);
    EXPECT_EQ(10, PollRate) << "99 idle polls";
    TimerTick(1);
    EXPECT_EQ(200, PollRate) << "one idle second";
}

// One receive pass takes every line that has arrived (with normal scrolling each line
// is a chunk of its own), and posts no further pass when nothing read is left over.
TEST_F(CommandsTest, OnePassTakesEveryLineThatArrived)
{
    OpenLine();
    std::string lines;
    for (int i = 0; i < 30; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    ASSERT_EQ(static_cast<ssize_t>(lines.size()), ::write(master, lines.data(), lines.size()));
    ::usleep(20000);
    EXPECT_EQ(1, HandleAppMessage(WM_RECEIVE));
    EXPECT_TRUE(desktop.Posted.empty());
    const CellScreen& screen = TheTerminal()->Screen();
    EXPECT_EQ("line 29", screen.RowText(screen.Rows() - 2));
    EXPECT_EQ(0, HandleAppMessage(WM_RECEIVE)) << "nothing left for a second pass";
}

// The script's wait text ends the pass at its match; what came after it is read by
// the next pass, which is posted because no descriptor readiness announces it.
TEST_F(CommandsTest, APassStopsAtTheWaitTextAndPostsTheNext)
{
    OpenLine();
    ASSERT_EQ(14, ::write(master, "one\r\nlogin: xy", 14));
    ::usleep(20000);
    TheReceiveDispatch()->Hooks().WaitSatisfied = [] {};
    std::fill(std::begin(WaitString), std::end(WaitString), 0);
    std::copy_n("login:", 6, WaitString);
    WaitLength = 6;
    EXPECT_EQ(1, HandleAppMessage(WM_RECEIVE));
    ASSERT_FALSE(desktop.Posted.empty());
    EXPECT_EQ(WM_RECEIVE, desktop.Posted.back().Cmd);
    const CellScreen& screen = TheTerminal()->Screen();
    EXPECT_EQ("login:", screen.RowText(1));
    EXPECT_EQ(1, HandleAppMessage(WM_RECEIVE));
    EXPECT_EQ("login: xy", screen.RowText(1));
    WaitLength = 0;
}

TEST_F(CommandsTest, TypedBytesGoToTheLine)
{
    OpenLine();
    ExecCommand(CmdSendTypedByte, 'A');
    ExecCommand(CmdSendTypedByte, '\r');
    EXPECT_EQ("A\r", ReadLine(2));
}

TEST_F(CommandsTest, CliptextSendReachesTheLine)
{
    OpenLine();
    desktop.SetClipboardText("hi\nyou");
    Opt.AsciiCharDelay = 0;
    ExecCommand(CmdClipSend);
    // Line ends go out as CR; a text without a final line end gets one.
    EXPECT_EQ("hi\ryou\r", ReadLine(7));
}

TEST_F(CommandsTest, QuickEntriesAndMenuPosting)
{
    desktop.MenuItems[CmdUpload] = false;
    EXPECT_FALSE(PostMenuCommand(CmdUpload));
    EXPECT_FALSE(PostMenuCommand(CmdDownload)) << "a missing item posts nothing";
    desktop.MenuItems[CmdDownload] = true;
    EXPECT_TRUE(PostMenuCommand(CmdDownload));
    ASSERT_EQ(1u, desktop.Posted.size());
    EXPECT_EQ(CmdDownload, desktop.Posted[0].Cmd);
}

TEST_F(CommandsTest, MenuStatesFollowTheirDecidingValues)
{
    Opt.LogState = 0;
    Opt.MacrosLocked = 0;
    UpdateMenus();
    EXPECT_TRUE(desktop.MenuItems[CmdLogOpen]);
    EXPECT_FALSE(desktop.MenuItems[CmdLogClose]);
    EXPECT_TRUE(desktop.MenuItems[CmdLockMacros]);
    EXPECT_FALSE(desktop.MenuItems[CmdUnlockMacros]);
    Opt.LogState = 2;
    Opt.MacrosLocked = 1;
    UpdateMenus();
    EXPECT_FALSE(desktop.MenuItems[CmdLogOpen]);
    EXPECT_TRUE(desktop.MenuItems[CmdLogClose]);
    EXPECT_FALSE(desktop.MenuItems[CmdLockMacros]);
    EXPECT_TRUE(desktop.MenuItems[CmdUnlockMacros]);
    // Items of commands still to come are never enabled.
    EXPECT_FALSE(CommandAvailable(CmdDial));
    EXPECT_FALSE(desktop.MenuItems[CmdUpload]);
}

TEST_F(CommandsTest, OptionsCommands)
{
    // Save As cancelled counts as saved; a failing save shows its popup.
    OptionsModified = true;
    ExecCommand(CmdOptionsSaveAs);
    EXPECT_FALSE(OptionsModified);
    desktop.FileAnswers = {dir.Path("no/such/dir/opts")};
    OptionsModified = true;
    ExecCommand(CmdOptionsSaveAs);
    EXPECT_TRUE(desktop.Logged("popup:Sorry, can't save preferences"));
    EXPECT_TRUE(OptionsModified);

    Opt.Baud = 300;
    CurrentOptionsFile = "x";
    ExecCommand(CmdOptionsReset);
    EXPECT_EQ(2400, Opt.Baud);
    EXPECT_EQ("", CurrentOptionsFile);
    EXPECT_TRUE(OptionsModified);
}

TEST_F(CommandsTest, NotebookPagesApplyAsTheirPageSays)
{
    // The notebook "changes" the capture size; only pages that apply everything resize.
    Opt.CaptureSizeK = 128;
    CaptureResize();
    ASSERT_EQ(128u * 1024, CaptureCapacity());
    ApplyWindowOptions();

    ExecCommand(CmdSettings);
    EXPECT_EQ("notebook:0", desktop.Log.back());
    EXPECT_FALSE(OptionsModified) << "cancelled";

    Opt.CaptureSizeK = 64;
    desktop.NotebookAnswers = {true};
    ExecCommand(CmdJumpMacros);
    EXPECT_EQ("notebook:20008", desktop.Log.back());
    EXPECT_TRUE(OptionsModified);
    EXPECT_EQ(128u * 1024, CaptureCapacity()) << "the Macros page only marks the options modified";

    OptionsModified = false;
    desktop.NotebookAnswers = {true};
    ExecCommand(CmdJumpSerial);
    EXPECT_EQ("notebook:20001", desktop.Log.back());
    EXPECT_TRUE(OptionsModified);
    EXPECT_EQ(64u * 1024, CaptureCapacity()) << "the Serial page applies everything";
}

} // namespace
} // namespace yax
