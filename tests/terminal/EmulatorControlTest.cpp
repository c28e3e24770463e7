// The control characters of the emulator, in ANSI and VT102 and where they differ.
#include "TerminalRig.h"

namespace yax::test {
namespace {

// Adds nothing to TerminalTest; it only gives these control-character tests their own suite name.
class EmulatorControlTest : public TerminalTest {};

TEST_F(EmulatorControlTest, ActsOnControlCharactersInBothEmulations)
{
    // Each case lists the expected rows, then the zero-based cursor row and column. In the HT
    // case, a goes to column 0 and the first tab reaches the stop at 8, where b lands. The second
    // tab finds no stop before the last column, so c lands in column 9 and the cursor stays there.
    const ScreenCase cases[] = {
        {"BS moves back without erasing", "abc\b\bX", {"aXc"}, 0, 2},
        {"BS at column 0 does nothing", "\bX", {"X"}, 0, 1},
        {"CR", "abc\rX", {"Xbc"}, 0, 1},
        {"LF keeps the column", "ab\ncd", {"ab", "  cd"}, 1, 4},
        {"VT is a line feed", "ab\x0b" "cd", {"ab", "  cd"}, 1, 4},
        {"LF on the last row scrolls", "1\r\n2\r\n3\r\n4\r\n5\n", {"2", "3", "4", "5"}, 4, 1},
        {"newline mode makes LF return", CSI "20h" "ab\ncd", {"ab", "cd"}, 1, 2},
        {"newline mode off", CSI "20h" CSI "20l" "ab\ncd", {"ab", "  cd"}, 1, 4},
        {"HT to the default stops", "a\tb\tc", {"a       bc"}, 0, 9},
        {"HTS sets a stop", "ab" ESC "H" "\r\tX", {"abX"}, 0, 3},
        {"TBC 0 clears the stop at the cursor", CSI "1;9H" CSI "g" "\r\tX", {"         X"}, 0, 9},
        {"TBC 3 clears every stop", CSI "3g" "\tX", {"         X"}, 0, 9},
        {"BEL writes nothing", "a\ab", {"ab"}, 0, 2},
    };
    // Every case runs under both emulations, so these results must hold for ANSI and VT102 alike.
    for (int emulation : {kEmulationAnsi, kEmulationVt102})
        for (const auto& c : cases)
            CheckScreen(c, emulation);
}

TEST_F(EmulatorControlTest, AnsiShowsC0AndC1AsGlyphsAndClearsOnFormFeed)
{
    const ScreenCase cases[] = {
        {"FF clears the screen and homes", "ab\r\ncd\x0cX", {"X"}, 0, 1},
        {"SO and SI are glyphs", "a\x0e\x0f", {"a\x0e\x0f"}, 0, 3},
        {"C0 glyphs", "\x01\x06\x10\x1f", {"\x01\x06\x10\x1f"}, 0, 4},
        {"C1 bytes are glyphs", "\x85\x9b", {"\x85\x9b"}, 0, 2},
        {"byte FF is a glyph", "a\xff", {"a\xff"}, 0, 2},
        {"NUL shows nothing", std::string("a\0b", 3), {"ab"}, 0, 2},
    };
    for (const auto& c : cases)
        CheckScreen(c, kEmulationAnsi);
}

TEST_F(EmulatorControlTest, Vt102TreatsFormFeedAsLineFeedAndDropsNulAndFf)
{
    // Here FF keeps the column like LF, so X lands on row 1 at column 2, and byte FF is dropped
    // like NUL instead of shown.
    const ScreenCase cases[] = {
        {"FF is a line feed", "ab\x0cX", {"ab", "  X"}, 1, 3},
        {"C0 bytes outside 07-0F are text", "\x01\x06\x10\x1f", {"\x01\x06\x10\x1f"}, 0, 4},
        {"C1 bytes are text", "\x85\x9b", {"\x85\x9b"}, 0, 2},
        {"byte FF shows nothing", "a\xff" "b", {"ab"}, 0, 2},
        {"NUL is dropped", std::string("a\0b", 3), {"ab"}, 0, 2},
    };
    for (const auto& c : cases)
        CheckScreen(c, kEmulationVt102);
}

TEST_F(EmulatorControlTest, RingsTheBell)
{
    TerminalRig rig;
    // BEL writes no cell, yet the client sees one bell per BEL byte, so two BELs give two.
    rig.Feed("a\ab\a");
    EXPECT_EQ(rig.Client.Bells, 2);
}

TEST_F(EmulatorControlTest, TabStopsCoverWideScreens)
{
    TerminalRig rig(2, 132);
    // With stops every 8 columns, 16 tabs from column 0 land on column 128.
    rig.Feed(std::string(16, '\t'));
    EXPECT_EQ(rig.CursorCol(), 128);
    // No stop lies past 128, so this tab goes to the last column, 131.
    rig.Feed("\t");
    EXPECT_EQ(rig.CursorCol(), 131);
    // CUP 1;131 is column 130, where ESC H adds a stop; after CR the 17th tab now stops at 130
    // instead of running on to 131.
    rig.Feed(CSI "1;131H" ESC "H" "\r" + std::string(17, '\t'));
    EXPECT_EQ(rig.CursorCol(), 130);
}

} // namespace
} // namespace yax::test
