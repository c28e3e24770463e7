// The command dispatcher over the real port driver on a pseudo-terminal: refusals during
// transfers, the exit questions and the save on exit, macro locking, the receive poll
// rate, typed bytes, and the menu states.
#include "app/Commands.h"
#include "app/Startup.h"
#include "capture/Capture.h"
#include "options/OptionsFile.h"
#include "options/OptionsLimits.h"
#include "phone/calllog/CallLog.h"
#include "phone/timer/ConnTimer.h"
#include "plugins/host/PipTable.h"
#include "script/Script.h"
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
#include <filesystem>
#include <functional>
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
        StopTicks();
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

// The 200-ms and one-second ticks run only while they have work. On a quiet line
// without modem lines (a pseudo-terminal: no carrier to watch) and with the clock
// hidden nothing is left to wake the program; each kind of work arms what it needs and
// lets it go again.
TEST_F(CommandsTest, TicksRunOnlyWhileTheyHaveWork)
{
    OpenLine();
    desktop.Clock = false;
    Opt.ValidCd = 1;
    CarrierState = CarrierPresent();
    PortStatus &= ~(kLampRd | kLampSd);
    ArmTicks(true);
    EXPECT_EQ(0u, desktop.Timers.count(2));
    EXPECT_EQ(0u, desktop.Timers.count(3));

    struct Case {
        const char* What;
        std::function<void(bool)> Set;
        bool Fifth;
        bool Second;
    };
    const Case cases[] = {
        {"clock shown", [this](bool on) { desktop.Clock = on; }, false, true},
        {"script running", [](bool on) { ScriptRunning = on; }, true, true},
        {"transfer", [](bool on) { TransferActive = on; }, true, true},
        {"connection timer", [](bool on) { ConnectionTimer.Running = on; }, false, true},
        {"carrier not taken up yet", [](bool on) { CarrierState = on != CarrierPresent(); }, false, true},
        {"SD lamp lit", [](bool on) { PortStatus = on ? PortStatus | kLampSd : PortStatus & ~kLampSd; }, true, false},
        {"RD lamp lit", [](bool on) { PortStatus = on ? PortStatus | kLampRd : PortStatus & ~kLampRd; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        c.Set(true);
        ArmTicks();
        EXPECT_EQ(c.Fifth, desktop.Timers.count(2) == 1);
        ASSERT_EQ(c.Second, desktop.Timers.count(3) == 1);
        if (c.Second) {
            EXPECT_GT(desktop.Timers[3], 0);
            EXPECT_LE(desktop.Timers[3], 1002) << "armed for the next full second";
        }
        c.Set(false);
        ArmTicks();
        EXPECT_EQ(0u, desktop.Timers.count(2));
        EXPECT_EQ(0u, desktop.Timers.count(3));
    }
}

// The one-second tick is a one-shot armed again only while it is needed; the 200-ms
// tick puts out the RD and SD lamps once the line is quiet and then stops.
TEST_F(CommandsTest, TicksEndWhenTheirWorkIsDone)
{
    OpenLine();
    desktop.Clock = true;
    Opt.ValidCd = 0;  // no carrier to start the connection timer
    PortStatus &= ~(kLampRd | kLampSd);
    ArmTicks(true);
    ASSERT_EQ(1u, desktop.Timers.count(3));
    desktop.Timers.erase(3);  // it fired
    TimerTick(3);
    EXPECT_EQ(1u, desktop.Timers.count(3)) << "armed for the next second";
    desktop.Clock = false;
    desktop.Timers.erase(3);
    TimerTick(3);
    EXPECT_EQ(0u, desktop.Timers.count(3)) << "nothing shows the clock any more";

    PortStatus |= kLampRd | kLampSd;
    ArmTicks();
    ASSERT_EQ(1u, desktop.Timers.count(2));
    const int redraws = desktop.LampRedraws;
    TimerTick(2);
    EXPECT_EQ(0u, PortStatus & (kLampRd | kLampSd)) << "nothing waits in the line";
    EXPECT_GT(desktop.LampRedraws, redraws);
    ArmTicks();
    EXPECT_EQ(0u, desktop.Timers.count(2));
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
    // Without a plug-in library loaded the plug-in dialog has nothing to show.
    ASSERT_EQ(PipCount(), 0);
    EXPECT_FALSE(CommandAvailable(CmdPlugs));
    EXPECT_FALSE(desktop.MenuItems[CmdUpload]);
}

TEST_F(CommandsTest, OptionsCommands)
{
    // Save As cancelled keeps the changes marked unsaved; a failing save says why.
    OptionsModified = true;
    ExecCommand(CmdOptionsSaveAs);
    EXPECT_TRUE(OptionsModified);
    desktop.FileAnswers = {dir.Path("no/such/dir/opts")};
    ExecCommand(CmdOptionsSaveAs);
    EXPECT_TRUE(desktop.Logged("box:Error:YAX :Sorry, can't save preferences\n" + dir.Path("no/such/dir/opts") +
                               ": No such file or directory"));
    EXPECT_TRUE(OptionsModified);
    desktop.FileAnswers = {dir.Path("opts")};
    ExecCommand(CmdOptionsSaveAs);
    EXPECT_FALSE(OptionsModified);
    EXPECT_EQ(dir.Path("opts"), CurrentOptionsFile);

    Opt.Baud = 300;
    CurrentOptionsFile = "x";
    ExecCommand(CmdOptionsReset);
    EXPECT_EQ(2400, Opt.Baud);
    EXPECT_EQ("", CurrentOptionsFile);
    EXPECT_TRUE(OptionsModified);
}

TEST_F(CommandsTest, LoadThatDoesNotHappenChangesNothingTheExitSaves)
{
    // The standard file holds 9600; a cancelled and a refused Load leave the record,
    // the current file and the modified mark alone, so Exit writes nothing over it.
    Opt.Baud = 9600;
    ASSERT_EQ(0, OptionsSave(StandardOptionsFile().c_str()));
    const std::string saved = test::ReadFile(StandardOptionsFile());
    OptionsModified = false;
    test::WriteFile(dir.Path("bad"), "not options");
    desktop.FileAnswers = {std::nullopt, dir.Path("bad")};
    ExecCommand(CmdOptionsLoad);
    ExecCommand(CmdOptionsLoad);
    EXPECT_TRUE(desktop.Logged("box:Error:YAX :Can't use this opts file"));
    EXPECT_FALSE(OptionsModified);
    EXPECT_EQ(StandardOptionsFile(), CurrentOptionsFile);
    EXPECT_EQ(1, ExecCommand(CmdExit));
    EXPECT_EQ(saved, test::ReadFile(StandardOptionsFile()));
}

TEST_F(CommandsTest, FailedExitSaveAsksBeforeTheProgramEnds)
{
    Opt.ConfirmExit = 0;
    OptionsModified = true;
    CurrentOptionsFile = dir.Path("gone/opts");
    desktop.YesNoAnswers = {false, true};
    EXPECT_EQ(0, ExecCommand(CmdExit)) << "the user stays to save elsewhere";
    EXPECT_TRUE(desktop.Logged("ask:End Program:The settings could not be saved.\n" + dir.Path("gone/opts") +
                               ": No such file or directory"));
    EXPECT_TRUE(OptionsModified);
    EXPECT_EQ(1, ExecCommand(CmdExit)) << "the user accepts the loss";
    // The path of a termination signal saves without asking.
    CurrentOptionsFile = dir.Path("opts");
    desktop.Log.clear();
    EXPECT_TRUE(SaveOptionsAtExit(false));
    EXPECT_TRUE(desktop.Log.empty());
    EXPECT_FALSE(OptionsModified);
    EXPECT_TRUE(std::filesystem::exists(dir.Path("opts")));
}

TEST_F(CommandsTest, NotebookAppliesWhatChangedWhicheverPageItOpenedAt)
{
    OpenLine();
    struct Case {
        int command;
        std::function<void()> edit;
        std::function<bool()> applied;
    };
    const Case cases[] = {
        // A Serial change made after "Jump to" Path or Safety reaches the line.
        {CmdJumpPath, [] { Opt.Baud = 19200; }, [] { return PortParamString() == "019200-8N1"; }},
        {CmdJumpSafety, [] { Opt.Baud = 38400; }, [] { return PortParamString() == "038400-8N1"; }},
        // The capture size follows from the Macros page too.
        {CmdJumpMacros, [] { Opt.CaptureSizeK = 64; }, [] { return CaptureCapacity() == 64u * 1024; }},
        // A size that would stop the program is clamped with a message.
        {CmdSettings, [] { Opt.CaptureSizeK = INT32_MAX; },
         [] { return Opt.CaptureSizeK == kCaptureSizeMaxK && CaptureCapacity() == kCaptureSizeMaxK * 1024u; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        OptionsModified = false;
        desktop.NotebookAnswers = {true};
        desktop.OnNotebook = c.edit;
        ExecCommand(c.command);
        EXPECT_TRUE(OptionsModified);
        EXPECT_TRUE(c.applied());
    }
    EXPECT_TRUE(desktop.Logged("box:Warning:YAX :Capture size (K) 2147483647 is out of range"));

    // Cancelled: nothing applied, nothing marked.
    OptionsModified = false;
    desktop.OnNotebook = [] { Opt.Baud = 300; };
    ExecCommand(CmdSettings);
    EXPECT_FALSE(OptionsModified);
}

TEST_F(CommandsTest, ConfirmingTheNotebookKeepsTheHostsColours)
{
    // The host set red on blue; OK on a page without colour changes keeps them, a
    // colour change applies it.
    const char sgr[] = "\x1b[H\x1b[31;44mX";
    TermWrite(sgr, sizeof sgr - 1);
    auto attr = [] { return TheTerminal()->Screen().At(0, 0).Attr; };
    const int attrBefore = attr();
    ASSERT_NE(0x07, attrBefore);
    desktop.NotebookAnswers = {true};
    desktop.OnNotebook = [] {};
    ExecCommand(CmdJumpTerminal);
    EXPECT_EQ(attrBefore, attr());
    desktop.NotebookAnswers = {true};
    desktop.OnNotebook = [] { Opt.ColorForeground = 2; };
    ExecCommand(CmdJumpWindow);
    EXPECT_NE(attrBefore, attr());
}

TEST_F(CommandsTest, ALostLineIsNoticedAndNeitherSpinsNorSwallowsKeys)
{
    OpenLine();
    PollRate = 0;
    SetPollRate(200);
    ASSERT_EQ(3, ::write(master, "abc", 3));
    ::usleep(20000);
    TimerTick(1);
    ::close(master);
    master = -1;
    // The next poll meets the hang-up; the line is closed, so no descriptor is left to
    // wake the loop.
    for (int i = 0; i < 3 && !PortLineLost(); ++i)
        TimerTick(1);
    ASSERT_TRUE(PortLineLost());
    EXPECT_EQ(-1, PortFd());
    // While it is gone, a poll reads nothing and asks for no further pass at once, and
    // the poll falls back to its slow rate.
    desktop.Posted.clear();
    for (int i = 0; i < 120; ++i)
        TimerTick(1);
    EXPECT_TRUE(desktop.Posted.empty()) << "no pass re-posts itself";
    EXPECT_EQ(200, PollRate);
    // A key is refused audibly; Exit does not ask about a carrier that cannot be there.
    desktop.Tones.clear();
    ExecCommand(CmdSendTypedByte, 'A');
    EXPECT_FALSE(desktop.Tones.empty());
    Opt.ConfirmExit = 0;
    Opt.SaveOnExit = 0;
    EXPECT_EQ(1, ExecCommand(CmdExit));
}

} // namespace
} // namespace yax
