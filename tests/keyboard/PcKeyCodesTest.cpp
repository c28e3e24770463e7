// The PC key numbers that Doorway mode sends: extended codes of function keys, the
// cursor block and Alt with a character, and the scan codes of the key positions.
#include "tests/keyboard/Keys.h"

#include "terminal/keyboard/PcKeyCodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace yax::test {
namespace {

struct CodeCase {
    const char* Name;
    KeyEvent Key;
    int Code;
};

TEST(PcKeyCodesTest, ExtendedCodes)
{
    const std::vector<CodeCase> cases = {
        {"F1", F(1), 0x3B},           {"F10", F(10), 0x44},          {"F11", F(11), 0x85},
        {"ShiftF2", Shift(F(2)), 0x55}, {"CtrlF3", Ctrl(F(3)), 0x60}, {"AltF12", Alt(F(12)), 0x8C},
        {"Home", Virtual(kVkHome), 0x47}, {"CtrlLeft", Ctrl(Virtual(kVkLeft)), 0x73},
        {"AltDown", Alt(Virtual(kVkDown)), 0xA0}, {"Insert", Virtual(kVkInsert), 0x52},
        {"ShiftTab", Virtual(kVkBacktab), 0x0F}, {"AltQ", Alt(Typed('q')), 0x10},
        {"AltZero", Alt(Typed('0')), 0x81},  {"AltEquals", Alt(Typed('=')), 0x83},
        {"PlainLetter", Typed('q'), 0},      {"Keypad5", Pad(0x4C, 0), 0x4C},
        {"ShiftAlone", Virtual(kVkShift), 0}, {"Enter", Enter(), 0},
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(PcExtendedCode(c.Key), c.Code) << c.Name;
}

TEST(PcKeyCodesTest, ScanCodesOfKeyPositions)
{
    EXPECT_EQ(PcScanOfAscii('q'), 0x10);
    EXPECT_EQ(PcScanOfAscii('Q'), 0x10);
    EXPECT_EQ(PcScanOfAscii('1'), 0x02);
    EXPECT_EQ(PcScanOfAscii('!'), 0x02);
    EXPECT_EQ(PcScanOfAscii('m'), 0x32);
    EXPECT_EQ(PcScanOfAscii('/'), 0x35);
    EXPECT_EQ(PcScanOfAscii('~'), 0x29);
    EXPECT_EQ(PcScanOfAscii(' '), 0x39);
    EXPECT_EQ(PcScanOfAscii(0x84), 0);
    EXPECT_EQ(PcScanOfVirtualKey(kVkF1), 0x3B);
    EXPECT_EQ(PcScanOfVirtualKey(kVkF12), 0x58);
    // The cursor block is not the numeric keypad.
    EXPECT_GT(PcScanOfVirtualKey(kVkHome), 0x5A);
    EXPECT_EQ(PcScanOfVirtualKey(kVkEnter), 0x5A);
}

} // namespace
} // namespace yax::test
