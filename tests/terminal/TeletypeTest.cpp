// The raw teletype writer (conputs): its control characters, wrapping and scrolling,
// and the ANSI subset the program's own texts use.
#include "TerminalRig.h"

#include "terminal/Colors.h"

namespace yax::test {
namespace {

class TeletypeTest : public TerminalTest {};

struct TeletypeCase {
    const char* Name;
    std::string Input;
    std::vector<std::string> Rows;
    int Row, Col;
};

TEST_F(TeletypeTest, WritesTextAndItsControlCharacters)
{
    // Each case runs on the rig's default 5 by 10 screen. In "a long text wraps" the 22 bytes fill
    // rows 0 and 1, and "kl" lands on row 2, so the cursor ends at 2, 2. In "TAB stops at the last
    // column", "a" leaves the cursor at 1. The first TAB goes to 8, the second can only reach 9,
    // and "b" is written there.
    const TeletypeCase cases[] = {
        {"CR and LF", "ab\r\ncd", {"ab", "cd"}, 1, 2},
        {"LF keeps the column", "ab\ncd", {"ab", "  cd"}, 1, 4},
        {"BS moves back without erasing", "abc\b\bX", {"aXc"}, 0, 2},
        {"BS stops at column 0", "\b\bX", {"X"}, 0, 1},
        {"BS after the last column steps onto its character", "0123456789\bX", {"012345678X"}, 0, 9},
        {"destructive BS erases the last column", "0123456789\b \b", {"012345678"}, 0, 9},
        {"TAB to the next multiple of 8", "a\tb", {"a       b"}, 0, 9},
        {"TAB stops at the last column", "a\t\tb", {"a        b"}, 0, 9},
        {"a full line owes its wrap", "0123456789", {"0123456789"}, 0, 9},
        {"a full line and CR LF break once", "0123456789\r\nx", {"0123456789", "x"}, 1, 1},
        {"the owed wrap is honoured by the next character", "0123456789x", {"0123456789", "x"}, 1, 1},
        {"a long text wraps", "0123456789abcdefghijkl", {"0123456789", "abcdefghij", "kl"}, 2, 2},
        {"LF on the last row scrolls", "1\r\n2\r\n3\r\n4\r\n5\r\n6", {"2", "3", "4", "5", "6"}, 4, 1},
        {"other control bytes are glyphs", "\x01\x1f", {"\x01\x1f"}, 0, 2},
        {"cursor position", CSI "3;4Hx", {"", "", "   x"}, 2, 4},
        {"cursor home", "abc" CSI "Hx", {"xbc"}, 0, 1},
        {"cursor moves", CSI "2B" CSI "3C" "x" CSI "A" CSI "2D" "y", {"", "  y", "   x"}, 1, 3},
        {"erase display homes", "abc\r\ndef" CSI "2Jx", {"x"}, 0, 1},
        {"erase to end of line", "abcdef" CSI "3D" CSI "K", {"abc"}, 0, 3},
        {"erase the whole line", "abcdef" CSI "2K", {}, 0, 6},
        {"other escapes are dropped", ESC "Zab", {"ab"}, 0, 2},
    };
    // Each case is fed twice, first as one call and then one byte per call. Both must give the
    // same screen, so an escape sequence split across calls has to parse as if it came whole.
    for (const auto& c : cases) {
        for (bool byteByByte : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (byteByByte ? " (byte by byte)" : ""));
            TerminalRig rig;
            if (byteByByte) {
                for (char ch : c.Input)
                    rig.Term.Conputs(&ch, 1);
            } else {
                // A length of -1 is passed for the whole text. None of the inputs holds a NUL
                // byte.
                rig.Term.Conputs(c.Input.c_str(), -1);
            }
            // Listed rows count from the top. Padding with empty strings to the screen's 5 rows
            // means every unlisted row must be blank.
            std::vector<std::string> rows = c.Rows;
            rows.resize(5);
            EXPECT_EQ(rig.Rows(), rows);
            // After a full line with the wrap owed, the cursor still reports column 9, not 10. The
            // "a full line owes its wrap" case checks this.
            EXPECT_EQ(rig.CursorRow(), c.Row);
            EXPECT_EQ(rig.CursorCol(), c.Col);
            // No case may leave anything in the memory client's Captured list, including the
            // cursor and erase escapes.
            EXPECT_TRUE(rig.Client.Captured.empty());
        }
    }
}

// Holds one SGR string and the attribute byte expected on the character written right after it.
struct SgrCase {
    const char* Name;
    std::string Sgr;
    uint8_t Attr;
};

TEST_F(TeletypeTest, TakesColoursFromItsSgrSubset)
{
    // Judging from "red on blue" (31;44 gives ColorAttr(4, 1, false)), ColorAttr takes the
    // background first, then the foreground, then bold. A second SGR only adds to the first, so
    // 0;42;33 followed by 1 gives ColorAttr(2, 3, true). Blink, reverse and bright foreground are
    // outside the subset, so the attribute stays at 0x07.
    const SgrCase cases[] = {
        {"reset", CSI "0m", 0x07},
        {"no parameter resets", CSI "31;44m" CSI "m", 0x07},
        {"red on blue", CSI "31;44m", ColorAttr(4, 1, false)},
        {"bold cyan", CSI "1;36m", ColorAttr(0, 6, true)},
        {"the screen colour command", CSI "0;42;33m" CSI "1m", ColorAttr(2, 3, true)},
        {"values outside the subset are ignored", CSI "5;7;91m", 0x07},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TerminalRig rig;
        // The "x" goes into cell 0, 0, so that cell carries the attribute the SGR left.
        rig.Term.Conputs((c.Sgr + "x").c_str(), -1);
        EXPECT_EQ(rig.Attr(0, 0), c.Attr);
    }
}

TEST_F(TeletypeTest, ScrollsInLinesOfTheCurrentColours)
{
    TerminalRig rig;
    // The blue background is set, the cursor moves to the last row, and an LF scrolls. The new
    // bottom line must be filled with the current colours, checked at its last cell, 4, 9.
    rig.Term.Conputs(CSI "44m" CSI "5;1H\n", -1);
    EXPECT_EQ(rig.Attr(4, 9), ColorAttr(4, 7, false));
}

TEST_F(TeletypeTest, RingsTheBell)
{
    TerminalRig rig;
    // BEL leaves no glyph on screen, so "a" and "b" sit side by side. It rings the client's bell
    // exactly once.
    rig.Term.Conputs("a\ab", -1);
    EXPECT_EQ(rig.Client.Bells, 1);
    EXPECT_EQ(rig.Row(0), "ab");
}

TEST_F(TeletypeTest, WarnsOfOverlongTextAndWritesItAnyway)
{
    TerminalRig rig;
    // The length is passed explicitly. The text draws one popup and one bell, and is still written
    // out. 70000 bytes scroll through the 50 cells, so the last row ends full of x.
    std::string text(70000, 'x');
    rig.Term.Conputs(text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(rig.Client.Popups, std::vector<std::string>{"Internal error: conputs too long"});
    EXPECT_EQ(rig.Client.Bells, 1);
    EXPECT_EQ(rig.Row(4), "xxxxxxxxxx");
}

} // namespace
} // namespace yax::test
