// The emulator's text writer: runs of text, the wrap owed by a character in the last
// column, auto-wrap off, insert mode, the scrolling region, and the line-drawing set.
#include "TerminalRig.h"

namespace yax::test {
namespace {

class EmulatorTextTest : public TerminalTest {};

TEST_F(EmulatorTextTest, WritesAndWrapsText)
{
    // A character in the last column leaves the cursor there with a wrap owed. The next printable
    // character, TAB or CUF first moves to column 0 of the next row. CR LF breaks only once, a BS
    // is swallowed, SGR keeps the wrap owed, and CUP cancels it. With auto-wrap off, a, b and c
    // each overwrite column 9, so c remains.
    const ScreenCase cases[] = {
        {"a short run", "abc", {"abc"}, 0, 3},
        {"a run that wraps", "0123456789abc", {"0123456789", "abc"}, 1, 3},
        {"a run of several lines", std::string(25, 'x'), {"xxxxxxxxxx", "xxxxxxxxxx", "xxxxx"}, 2, 5},
        {"a full line stays on its row", "0123456789", {"0123456789"}, 0, 9},
        {"a full line and CR LF break once", "0123456789\r\nx", {"0123456789", "x"}, 1, 1},
        {"two full lines and CR LF", std::string(20, 'y') + "\r\nx", {"yyyyyyyyyy", "yyyyyyyyyy", "x"}, 2, 1},
        {"a full line and one more character", "0123456789x", {"0123456789", "x"}, 1, 1},
        {"a BS after the last column is swallowed", "0123456789\bx", {"0123456789", "x"}, 1, 1},
        {"a TAB honours the owed wrap first", "0123456789\tx", {"0123456789", "        x"}, 1, 9},
        {"cursor forward honours the owed wrap", "0123456789" CSI "2Cx", {"0123456789", "  x"}, 1, 3},
        {"SGR leaves the wrap owed", "0123456789" CSI "1mx", {"0123456789", "x"}, 1, 1},
        {"cursor position drops the owed wrap", "0123456789" CSI "1;5Hx", {"0123x56789"}, 0, 5},
        {"wrapping on the last row scrolls", "\n\n\n\n" + std::string(12, 'z'), {"", "", "", "zzzzzzzzzz", "zz"}, 4, 2},
        {"auto-wrap off: what does not fit overwrites the last column", CSI "?7l" "0123456789abc",
         {"012345678c"}, 0, 9},
        {"auto-wrap off: a full line owes nothing", CSI "?7l" "0123456789" "x", {"012345678x"}, 0, 9},
        {"auto-wrap back on", CSI "?7l" CSI "?7h" "0123456789ab", {"0123456789", "ab"}, 1, 2},
    };
    for (int emulation : {kEmulationAnsi, kEmulationVt102})
        for (const auto& c : cases)
            CheckScreen(c, emulation);
}

TEST_F(EmulatorTextTest, WrapsInsideTheScrollingRegion)
{
    // The region is rows 2-3; text wrapping on its bottom row scrolls the region only.
    const ScreenCase cases[] = {
        {"wrap at the region's bottom", "top" CSI "2;3r" CSI "3;1H" "0123456789ab",
         {"top", "0123456789", "ab"}, 2, 2},
        {"an owed wrap at the region's bottom", "top\r\n\r\n\r\nlow" CSI "2;3r" CSI "3;1H" "0123456789x",
         {"top", "0123456789", "x", "low"}, 2, 1},
    };
    for (const auto& c : cases)
        CheckScreen(c, kEmulationVt102);
}

TEST_F(EmulatorTextTest, TheOwedCharacterKeepsItsAttribute)
{
    TerminalRig rig;
    rig.Feed(CSI "31m0123456789" CSI "32m" "x");
    // The 9 in the last column keeps red even though green is set before the owed wrap happens; x
    // on row 1 takes green.
    EXPECT_EQ(rig.Attr(0, 9), rig.Attr(0, 8));
    EXPECT_NE(rig.Attr(1, 0), rig.Attr(0, 9));
}

TEST_F(EmulatorTextTest, AnEmptyTextLeavesTheWrapOwed)
{
    TerminalRig rig;
    rig.Feed("0123456789");
    // An empty write must not settle the owed wrap; otherwise CR LF would leave an extra blank row
    // and x would land on row 2.
    rig.Term.Write("", 0);
    rig.Feed("\r\nx");
    EXPECT_EQ(rig.Rows(), (std::vector<std::string>{"0123456789", "x", "", "", ""}));
}

TEST_F(EmulatorTextTest, InsertModeInsertsTextInVt102Only)
{
    // In VT102, insert mode shifts the row right, and cells pushed past column 9 are lost, so i
    // and j vanish when XY goes in before a full row.
    const ScreenCase vt102[] = {
        {"insert in the middle", "abcdef\r" CSI "4h" "XY", {"XYabcdef"}, 0, 2},
        {"insert with the private marker", "abcdef\r" CSI "?4h" "XY", {"XYabcdef"}, 0, 2},
        {"inserted text pushes cells off the row", "abcdefghij\r" CSI "4h" "XY", {"XYabcdefgh"}, 0, 2},
        {"insert mode off again", "abcdef\r" CSI "4h" CSI "4l" "XY", {"XYcdef"}, 0, 2},
    };
    for (const auto& c : vt102)
        CheckScreen(c, kEmulationVt102);
    // ANSI ignores insert mode, so XY overwrites ab.
    CheckScreen({"ANSI overwrites", "abcdef\r" CSI "4h" "XY", {"XYcdef"}, 0, 2}, kEmulationAnsi);
}

TEST_F(EmulatorTextTest, DrawsLinesWithTheLineDrawingSetInVt102)
{
    // l q k: top-left corner, horizontal line, top-right corner.
    const ScreenCase vt102[] = {
        {"G0 line drawing", ESC "(0lqk" ESC "(Bx", {"\xDA\xC4\xBFx"}, 0, 4},
        {"G1 selected by SO", ESC ")0a\x0eq\x0fq", {"a\xC4q"}, 0, 3},
        {"bytes outside the set pass", ESC "(0AZ_~", {"AZ \xF9"}, 0, 4},
    };
    for (const auto& c : vt102)
        CheckScreen(c, kEmulationVt102);
    // ANSI ignores the set selection, so the letters print as themselves.
    CheckScreen({"ANSI shows the letters", ESC "(0lqk" ESC "(B", {"lqk"}, 0, 3}, kEmulationAnsi);
}

} // namespace
} // namespace yax::test
