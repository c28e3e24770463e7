// Keys in, bytes on the line: keystrokes sorted by the terminal's key handling reach the
// host through the real port driver over a pseudo-terminal, in every emulation, with the
// keypad modes the host sets, the program's NumLock, SwapDelBs, NoVt100Keypad, the
// cursor-key mode, function-key macros and Doorway mode.
#include "tests/keyboard/Keys.h"
#include "tests/keyboard/TerminalLine.h"
#include "tests/support/ScriptedDesktop.h"

#include "app/Platform.h"
#include "options/Options.h"
#include "terminal/EmulatorState.h"
#include "terminal/keyboard/KeySort.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace yax::test {
namespace {

constexpr int A = kEmulationAnsi, V = kEmulationVt102, T = kEmulationTty;

// Settings of a case.
constexpr int kNumLockOff = 1;   // the program's NumLock off before the keys
constexpr int kSwap = 2;         // SwapDelBs
constexpr int kNoPad = 4;        // NoVt100Keypad
constexpr int kDoorway = 8;      // ScrollLockMode 2 with Scroll Lock on
constexpr int kDoorwayOff = 16;  // ScrollLockMode 2 with Scroll Lock off

struct KeyCase {
    const char* Name;
    int Emulation;
    int Settings;
    std::string Host;  // sent by the host before the keys
    std::vector<KeyEvent> Keys;
    std::string Expected;
};

// Up and Down both ways for every case that presses and lets go.
std::vector<KeyEvent> Press(KeyEvent k) { return {k, Up(k)}; }

const std::vector<KeyCase> kCases = {
    // Characters, control characters, Enter.
    {"TypedLetter", A, 0, "", Press(Typed('a')), "a"},
    {"TypedLetterTty", T, 0, "", Press(Typed('Z')), "Z"},
    {"TypedCodePageLetter", A, 0, "", {Typed(0x84)}, "\x84"},
    {"CtrlC", A, 0, "", Press(Ctrl(Typed('c'))), "\x03"},
    {"CtrlBracketIsEsc", V, 0, "", {Ctrl(Typed('['))}, "\x1b"},
    {"CtrlSpaceSendsNothing", A, 0, "", {Ctrl(Virtual(kVkSpace, ' '))}, ""},
    {"Enter", A, 0, "", Press(Enter()), "\r"},
    {"CtrlEnterIsLf", A, 0, "", Press(Ctrl(Enter())), "\n"},
    {"ShiftEnterOnce", V, 0, "", Press(Shift(Enter())), "\r"},
    {"ShiftEnterKeyUpAlone", A, 0, "", {Up(Shift(Enter()))}, "\r"},
    {"KeypadEnterNumLockOn", V, 0, "", {Pad(kScanPadEnter, '\r', kVkEnter)}, "\r"},
    {"Esc", A, 0, "", Press(Esc()), "\x1b"},
    {"Tab", A, 0, "", {Virtual(kVkTab, '\t')}, "\t"},
    // Backspace and Delete.
    {"BackspaceAnsi", A, 0, "", {Backspace()}, "\b"},
    {"BackspaceAnsiSwapIgnored", A, kSwap, "", {Backspace()}, "\b"},
    {"DeleteAnsiSwapIgnored", A, kSwap, "", {Virtual(kVkDelete)}, "\x7f"},
    {"BackspaceVt102", V, 0, "", {Backspace()}, "\b"},
    {"DeleteVt102", V, 0, "", {Virtual(kVkDelete)}, "\x7f"},
    {"BackspaceVt102Swapped", V, kSwap, "", {Backspace()}, "\x7f"},
    {"DeleteVt102Swapped", V, kSwap, "", {Virtual(kVkDelete)}, "\b"},
    // Cursor keys and the cursor-key mode.
    {"UpAnsi", A, 0, "", Press(Virtual(kVkUp)), "\x1b[A"},
    {"CursorBlockVt102", V, 0, "",
     {Virtual(kVkDown), Virtual(kVkRight), Virtual(kVkLeft), Virtual(kVkHome), Virtual(kVkEnd)},
     "\x1b[B\x1b[C\x1b[D\x1b[H\x1b[K"},
    {"UpVt102CursorModeOnly", V, 0, "\x1b[?1h", {Virtual(kVkUp)}, "\x1b[A"},
    {"UpVt102CursorAndKeypadMode", V, 0, "\x1b[?1h\x1b=", {Virtual(kVkUp)}, "\x1bOA"},
    {"UpAnsiIgnoresModes", A, 0, "\x1b[?1h\x1b=", {Virtual(kVkUp)}, "\x1b[A"},
    {"UpVt102ModeReset", V, 0, "\x1b[?1h\x1b=\x1b[?1l", {Virtual(kVkUp)}, "\x1b[A"},
    {"ShiftUpSendsNothing", A, 0, "", {Shift(Virtual(kVkUp))}, ""},
    {"TypedBetweenCursorKeysInOrder", A, 0, "", {Virtual(kVkUp), Typed('x'), Virtual(kVkDown)},
     "\x1b[Ax\x1b[B"},
    // The numeric keypad by position and the program's NumLock.
    {"Keypad5NumLockOn", V, 0, "", {Pad(0x4C, '5')}, "5"},
    {"Keypad5NumLockOff", V, kNumLockOff, "", {Pad(0x4C, 0)}, "\x1bOu"},
    {"Keypad5NoVt100Keypad", V, kNumLockOff | kNoPad, "", {Pad(0x4C, 0)}, ""},
    {"Keypad5NoVt100KeypadNumLockOn", V, kNoPad, "", {Pad(0x4C, '5')}, "5"},
    {"Keypad5AnsiNumLockOff", A, kNumLockOff, "", {Pad(0x4C, 0)}, ""},
    {"KeypadApplicationLetters", V, kNumLockOff, "",
     {Pad(0x47, 0, kVkHome), Pad(0x48, 0, kVkUp), Pad(0x49, 0, kVkPageUp), Pad(0x4A, '-'),
      Pad(0x4B, 0, kVkLeft), Pad(0x4D, 0, kVkRight), Pad(0x4E, '+'), Pad(0x4F, 0, kVkEnd),
      Pad(0x50, 0, kVkDown), Pad(0x51, 0, kVkPageDown), Pad(0x52, 0, kVkInsert),
      Pad(0x53, 0, kVkDelete), Pad(kScanPadEnter, '\r', kVkEnter)},
     "\x1bOw\x1bOx\x1bOy\x1bOm\x1bOt\x1bOv\x1bOl\x1bOq\x1bOr\x1bOs\x1bOp\x1bOn\x1bOM"},
    {"Keypad7AnsiNumLockOffIsHome", A, kNumLockOff, "", {Pad(0x47, 0, kVkHome)}, "\x1b[H"},
    {"HostKeypadModeSwitchesNumLockOff", V, 0, "\x1b=", {Pad(0x4C, 0)}, "\x1bOu"},
    {"HostNumericModeSwitchesNumLockOn", V, kNumLockOff, "\x1b>", {Pad(0x4C, '5')}, "5"},
    // Function keys: PF keys in VT102, macros otherwise.
    {"PfKeysVt102", V, 0, "", {F(1), F(2), F(3), F(4)}, "\x1bOP\x1bOQ\x1bOR\x1bOS"},
    {"F1AnsiIsNoMacro", A, 0, "", Press(F(1)), ""},
    {"F2AnsiIsNoMacro", A, 0, "", {F(2)}, ""},
    {"F5Macro", A, 0, "", Press(F(5)), "ATDT555\r"},
    {"ShiftF1Macro", A, 0, "", {Shift(F(1))}, "shift f1"},
    {"ShiftF1MacroVt102", V, 0, "", {Shift(F(1))}, "shift f1"},
    {"CtrlF5NoMacro", A, 0, "", {Ctrl(F(5))}, ""},
    // Doorway mode: PC key codes.
    {"DoorwayCharacter", A, kDoorway, "", Press(Typed('a')), "a"},
    {"DoorwayF1", V, kDoorway, "", Press(F(1)), std::string("\0\x3b", 2)},
    {"DoorwayShiftF1", A, kDoorway, "", {Shift(F(1))}, std::string("\0\x54", 2)},
    {"DoorwayAltF10", A, kDoorway, "", {Alt(F(10))}, std::string("\0\x71", 2)},
    {"DoorwayF12", A, kDoorway, "", {F(12)}, std::string("\0\x86", 2)},
    {"DoorwayAltXOnRelease", A, kDoorway, "", {Alt(Typed('x')), Up(Alt(Typed('x')))}, std::string("\0\x2d", 2)},
    {"DoorwayAltDigit", A, kDoorway, "", {Up(Alt(Typed('1')))}, std::string("\0\x78", 2)},
    {"DoorwayCursorKeys", A, kDoorway, "", {Virtual(kVkUp), Ctrl(Virtual(kVkHome)), Virtual(kVkDelete)},
     std::string("\0\x48\0\x77\0\x53", 6)},
    {"DoorwayCtrlLetter", A, kDoorway, "", Press(Ctrl(Typed('c'))), "\x03"},
    {"DoorwayEsc", A, kDoorway, "", Press(Esc()), "\x1b"},
    {"DoorwayEnter", A, kDoorway, "", Press(Enter()), "\r"},
    {"DoorwayModifiersAlone", A, kDoorway, "", {Virtual(kVkShift), Virtual(kVkCtrl), Virtual(kVkAlt)}, ""},
    {"DoorwayKeypadVt102", V, kDoorway | kNumLockOff, "", {Pad(0x4C, 0)}, ""},
    {"DoorwayOffKeepsPfKeys", V, kDoorwayOff, "", {F(1)}, "\x1bOP"},
};

class KeyBytesTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyBytesTest, ReachTheHost)
{
    const KeyCase& c = GetParam();
    ScriptedDesktop desktop;
    TerminalLine line;
    ASSERT_TRUE(line.Opened());
    Opt.Emulation = c.Emulation;
    Opt.SwapDelBs = (c.Settings & kSwap) != 0;
    Opt.NoVt100Keypad = (c.Settings & kNoPad) != 0;
    if (c.Settings & (kDoorway | kDoorwayOff)) {
        Opt.ScrollLockMode = 2;
        SetScrollLock((c.Settings & kDoorway) != 0);
    }
    SetNumLock(!(c.Settings & kNumLockOff));
    std::strcpy(Opt.Macros[4], "ATDT555^M");
    std::strcpy(Opt.Macros[12], "shift f1");
    if (!c.Host.empty())
        line.HostSends(c.Host);

    for (const KeyEvent& k : c.Keys)
        SortKey(k);
    EXPECT_EQ(line.Sent(c.Expected.size()), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyBytesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.Name; });

} // namespace
} // namespace yax::test
