// The sorting around the bytes: which keystrokes the accelerator keys must not see,
// PgUp/PgDn/Ctrl+PgUp as menu commands (only while their items are enabled), the
// program's own NumLock and Scroll Lock keys, the keyboard trace of debug switch 8,
// keystrokes refused while a transfer owns the line, and keystrokes left to the window
// system.
#include "tests/keyboard/Keys.h"
#include "tests/keyboard/TerminalLine.h"
#include "tests/support/ScriptedDesktop.h"

#include "app/Commands.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "terminal/EmulatorState.h"
#include "terminal/ProgramTerminal.h"
#include "terminal/Terminal.h"
#include "terminal/keyboard/KeySort.h"

#include <gtest/gtest.h>

#include <vector>

namespace yax::test {
namespace {

class KeySortTest : public ::testing::Test {
protected:
    ScriptedDesktop desktop;
    TerminalLine line;
};

struct HoldBackCase {
    const char* Name;
    int Emulation;
    bool Doorway;
    KeyEvent Key;
    bool HeldBack;
};

const std::vector<HoldBackCase> kHoldBack = {
    {"F1AnsiGoesToHelp", kEmulationAnsi, false, F(1), false},
    {"F1TtyGoesToHelp", kEmulationTty, false, F(1), false},
    {"F1Vt102IsPf1", kEmulationVt102, false, F(1), true},
    {"ShiftF1Ansi", kEmulationAnsi, false, Shift(F(1)), true},
    {"F2Ansi", kEmulationAnsi, false, F(2), true},
    {"F10NeverOpensTheMenu", kEmulationAnsi, false, F(10), true},
    {"F12Ansi", kEmulationAnsi, false, F(12), true},
    {"CtrlShiftF10IsAnAccelerator", kEmulationAnsi, false, Ctrl(Shift(F(10))), false},
    {"AltF4", kEmulationVt102, false, Alt(F(4)), false},
    {"AltX", kEmulationAnsi, false, Alt(Typed('x')), false},
    {"ShiftInsert", kEmulationAnsi, false, Shift(Virtual(kVkInsert)), false},
    {"DoorwayAltX", kEmulationAnsi, true, Alt(Typed('x')), true},
    {"DoorwayShiftInsert", kEmulationAnsi, true, Shift(Virtual(kVkInsert)), true},
};

TEST_F(KeySortTest, HoldsBackFunctionKeysAndDoorwayKeys)
{
    for (const HoldBackCase& c : kHoldBack) {
        Opt.Emulation = c.Emulation;
        Opt.ScrollLockMode = c.Doorway ? 2 : 0;
        SetScrollLock(c.Doorway);
        EXPECT_EQ(HoldBackFromAccelerators(c.Key), c.HeldBack) << c.Name;
    }
}

TEST_F(KeySortTest, PageKeysPostTheirMenuCommandsWhileEnabled)
{
    desktop.MenuItems = {{CmdUpload, true}, {CmdDownload, true}, {CmdAsciiSend, true}};
    for (const KeyEvent& k : {Virtual(kVkPageUp), Virtual(kVkPageDown), Ctrl(Virtual(kVkPageUp)),
                              Ctrl(Shift(Virtual(kVkPageUp))), Shift(Virtual(kVkPageDown))})
        EXPECT_TRUE(SortKey(k));
    ASSERT_EQ(desktop.Posted.size(), 3u);
    EXPECT_EQ(desktop.Posted[0].Cmd, CmdUpload);
    EXPECT_EQ(desktop.Posted[1].Cmd, CmdDownload);
    EXPECT_EQ(desktop.Posted[2].Cmd, CmdAsciiSend);

    desktop.Posted.clear();
    desktop.MenuItems[CmdUpload] = false;
    SortKey(Virtual(kVkPageUp));
    EXPECT_TRUE(desktop.Posted.empty());
    EXPECT_EQ(line.Sent(), "");
}

TEST_F(KeySortTest, LockKeysSwitchTheProgramsOwnStates)
{
    SetNumLock(true);
    SetScrollLock(false);
    SortKey(Virtual(kVkNumLock));
    SortKey(Up(Virtual(kVkNumLock)));
    EXPECT_FALSE(NumLockOn());
    SortKey(Virtual(kVkScrollLock));
    EXPECT_TRUE(ScrollLockOn());

    // Scroll Lock on in Doorway mode: the next keys go to the host as PC codes; Scroll
    // Lock off gives them back.
    Opt.ScrollLockMode = 2;
    SortKey(F(3));
    SortKey(Virtual(kVkScrollLock));
    EXPECT_FALSE(ScrollLockOn());
    Opt.Emulation = kEmulationVt102;
    SortKey(F(3));
    EXPECT_EQ(line.Sent(5), std::string("\0\x3d\x1bOR", 5));
}

TEST_F(KeySortTest, TraceShowsEveryKeyboardMessage)
{
    Startup.DebugFlags = kDebugKeys;
    KeyEvent k = Shift(Typed('A'));
    SortKey(k);
    SortKey(Up(k));
    const CellScreen& screen = TheTerminal()->Screen();
    EXPECT_EQ(screen.RowText(0), "flags=000d scan/rep=1e01  char=0041 virtual=0000");
    EXPECT_EQ(screen.RowText(1), "flags=004c scan/rep=1e01  char=0000 virtual=0000");
    EXPECT_EQ(line.Sent(1), "A");
}

TEST_F(KeySortTest, KeysSendNothingWhileATransferOwnsTheLine)
{
    TransferActive = true;
    SortKey(Typed('a'));
    SortKey(Virtual(kVkUp));
    TransferActive = false;
    EXPECT_EQ(line.Sent(), "");
    EXPECT_FALSE(desktop.Tones.empty());
}

// Alt+C opens the chat field, and again moves the keyboard into it; with the chat-field
// Scroll Lock mode the Scroll Lock key switches it on and off.
TEST_F(KeySortTest, AltCAndScrollLockSwitchTheChatField)
{
    Opt.ChatField = 0;
    OptionsModified = false;
    EXPECT_TRUE(SortKey(Alt(Typed('c'))));
    EXPECT_EQ(Opt.ChatField, 1);
    EXPECT_TRUE(OptionsModified);
    EXPECT_EQ(desktop.StripApplications, 1);
    EXPECT_EQ(desktop.ChatFocusRequests, 0);
    SortKey(Alt(Typed('c')));
    EXPECT_EQ(Opt.ChatField, 1);
    EXPECT_EQ(desktop.ChatFocusRequests, 1);

    Opt.ScrollLockMode = 1;
    SetScrollLock(true);
    SortKey(Virtual(kVkScrollLock));
    EXPECT_FALSE(ScrollLockOn());
    EXPECT_EQ(Opt.ChatField, 0);
    SortKey(Virtual(kVkScrollLock));
    EXPECT_EQ(Opt.ChatField, 1);
    Opt.ScrollLockMode = 0;
    SortKey(Virtual(kVkScrollLock));
    EXPECT_EQ(Opt.ChatField, 1);
    EXPECT_EQ(line.Sent(), "");
}

TEST_F(KeySortTest, LeavesUnknownKeysToTheWindowSystem)
{
    EXPECT_FALSE(SortKey(Alt(Shift(Typed('Q')))));
    EXPECT_FALSE(SortKey(Up(Typed('a'))));
    EXPECT_FALSE(SortKey(Ctrl(Alt(Typed('x')))));
    EXPECT_TRUE(SortKey(Alt(Typed('c'))));
    EXPECT_TRUE(SortKey(Virtual(kVkInsert)));
    EXPECT_EQ(line.Sent(), "");
}

} // namespace
} // namespace yax::test
