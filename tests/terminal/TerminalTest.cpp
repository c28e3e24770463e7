// The text path into the terminal: the scroll look-ahead of the faster scrolling
// modes, the screen colours, the clear-screen command and the hex dump.
#include "TerminalRig.h"

#include "terminal/Colors.h"
#include "terminal/HexDump.h"
#include "terminal/ScrollLookAhead.h"

namespace yax::test {
namespace {

class TerminalWriteTest : public TerminalTest {};

// LookAheadLines counts the LFs, but returns 0 as soon as a BEL, an erase, an escape without
// parameters, a private mode, a background colour or reverse video appears. Foreground SGR and
// cursor forward let the count stand. A sequence cut off at the end also does, so "\n\n" followed
// by a partial CSI still counts 2.
TEST_F(TerminalWriteTest, CountsTheLinesALookAheadMayScroll)
{
    struct CountCase {
        const char* Name;
        std::string Text;
        int Lines;
    };
    const CountCase cases[] = {
        {"line feeds", "a\nb\nc", 2},
        {"no line feed", "abc", 0},
        {"a BEL cancels", "\n\n\a\n", 0},
        {"SGR is allowed", CSI "1;31m\n" CSI "m\n", 2},
        {"cursor forward is allowed", CSI "5C\n\n", 2},
        {"erase display cancels", "\n" CSI "2J\n", 0},
        {"an escape without parameters cancels", "\n" ESC "D\n", 0},
        {"a private mode cancels", "\n" CSI "?25l\n", 0},
        {"a sequence cut off at the end is allowed", "\n\n" CSI "1;3", 2},
        {"a foreground colour is allowed", CSI "1;33m\n" CSI "91m\n", 2},
        {"a background colour cancels", "\n" CSI "1;44m\n", 0},
        {"a bright background cancels", "\n" CSI "104m\n", 0},
        {"reverse video cancels", "\n" CSI "0;7m\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The function takes raw bytes, hence the cast from the string's chars.
        EXPECT_EQ(LookAheadLines(reinterpret_cast<const uint8_t*>(c.Text.data()), static_cast<int>(c.Text.size())),
                  c.Lines);
    }
}

// The look-ahead scrolls in one step what the line feeds would scroll one by one; the
// screen must come out the same as without it.
TEST_F(TerminalWriteTest, TheLookAheadChangesNothingButTheNumberOfScrolls)
{
    struct LookAheadCase {
        const char* Name;
        std::string Setup;
        std::vector<std::string> Texts;
    };
    // Moving to row 24 of the 24-row screen makes every following LF scroll.
    const std::string bottom = CSI "24;1H";
    // At 80 columns, the 100 w's wrap onto a second row and the 170 v's take three rows. In the "a
    // region above the cursor" case, the 1 to 10 scrolling region lies above the cursor on row 24.
    const LookAheadCase cases[] = {
        {"plain lines", bottom, {"a\nb\nc\n"}},
        {"colours and cursor forward", bottom, {"one\r\ntwo\r\n" CSI "1;33mcol" CSI "5Cx\r\n\r\n"}},
        {"lines that wrap", bottom, {std::string(100, 'w') + "\r\n\r\n" + std::string(170, 'v') + "\r\n"}},
        {"a wrap owed from before", bottom + std::string(80, 'o'), {"\r\n\r\n\r\nabc"}},
        {"a BEL", bottom, {"a\n\a\nb\n"}},
        {"a background colour", bottom, {"a\n" CSI "44mb\nc\n"}},
        {"a sequence split between writes", bottom + "ab" CSI "5", {"A\n\nxyz\n\n"}},
        {"a region above the cursor", CSI "1;10r" + bottom, {std::string(20, '\n') + "x"}},
        {"a region ending on the last row", CSI "6;24r" + bottom, {"a\nb\nc\n"}},
        {"reverse video", bottom + CSI "7m", {"a\nb\nc\n"}},
        {"another background", bottom + CSI "44m", {"a\nb\nc\n"}},
    };
    for (const auto& c : cases) {
        // Each look-ahead mode, 1 to 3, is checked against Opt.Scrolling 0 as the reference.
        for (int scrolling : {1, 2, 3}) {
            SCOPED_TRACE(std::string(c.Name) + " scrolling " + std::to_string(scrolling));
            TerminalRig plain(24, 80);
            TerminalRig ahead(24, 80);
            // Each row is labelled "rowN", so a scroll one line too many or too few shows up as
            // shifted text.
            for (int r = 0; r < 24; ++r) {
                std::string row = CSI + std::to_string(r + 1) + ";1Hrow" + std::to_string(r);
                plain.Feed(row);
                ahead.Feed(row);
            }
            // Opt is global. The plain rig is therefore fed entirely under mode 0 before the
            // option changes for the look-ahead rig.
            Opt.Scrolling = 0;
            plain.Feed(c.Setup);
            for (const auto& text : c.Texts)
                plain.Feed(text);
            Opt.Scrolling = scrolling;
            ahead.Feed(c.Setup);
            for (const auto& text : c.Texts)
                ahead.Feed(text);
            EXPECT_EQ(ahead.Rows(), plain.Rows());
            EXPECT_EQ(ahead.CursorRow(), plain.CursorRow());
            EXPECT_EQ(ahead.CursorCol(), plain.CursorCol());
            // Blank cells may differ in the foreground, which does not show.
            for (int r = 0; r < 24; ++r) {
                for (int col = 0; col < 80; ++col) {
                    const Cell a = ahead.Term.Screen().At(r, col);
                    const Cell p = plain.Term.Screen().At(r, col);
                    // For a blank cell, only the 0x70 bits are compared. For example, a blank with
                    // 0x17 matches one with 0x1F, but not one with 0x27. Cells holding a character
                    // compare all bits.
                    const uint8_t shown = a.Ch == ' ' ? 0x70 : 0xFF;
                    EXPECT_EQ(a.Attr & shown, p.Attr & shown) << "row " << r << " column " << col;
                }
            }
        }
    }
}

TEST_F(TerminalWriteTest, SetScreenColorsRecoloursTheScreenAndTheTextAfterIt)
{
    // Index 14 as a foreground means colour 6 with bold. Text written after SetScreenColors
    // therefore gets ColorAttr(4, 6, true), while cells already on screen take IndexAttr(4, 14)
    // and keep their text.
    Opt.ColorBackground = 4;
    Opt.ColorForeground = 14;
    TerminalRig rig;
    rig.Feed("ab\r\ncd");
    rig.Term.SetScreenColors(4, 14);
    EXPECT_EQ(rig.Attr(0, 0), IndexAttr(4, 14));
    EXPECT_EQ(rig.Attr(4, 9), IndexAttr(4, 14));
    EXPECT_EQ(rig.Row(0), "ab");
    rig.Feed("x");
    EXPECT_EQ(rig.Attr(1, 2), ColorAttr(4, 6, true));

    // The same mapping holds under the tty emulation. Index 9 becomes colour 1 with bold.
    Opt.Emulation = kEmulationTty;
    rig.Term.SetScreenColors(2, 9);
    EXPECT_EQ(rig.Attr(3, 3), IndexAttr(2, 9));
    rig.Feed("y");
    EXPECT_EQ(rig.Attr(1, 3), ColorAttr(2, 1, true));
}

TEST_F(TerminalWriteTest, ClearScreenClearsHomesAndPutsOutTheLamps)
{
    // Each emulation must give the same result: all rows blank, the cursor at 0, 0, a single lamp
    // update of 0, and one status refresh.
    for (int emulation : {kEmulationAnsi, kEmulationVt102, kEmulationTty}) {
        SCOPED_TRACE(emulation);
        Opt.Emulation = emulation;
        TerminalRig rig;
        rig.Feed("abc\r\ndef");
        rig.Term.ClearScreen();
        EXPECT_EQ(rig.Rows(), std::vector<std::string>(5));
        EXPECT_EQ(rig.CursorRow(), 0);
        EXPECT_EQ(rig.CursorCol(), 0);
        EXPECT_EQ(rig.Client.Lamps, std::vector<uint32_t>{0});
        EXPECT_EQ(rig.Client.StatusRefreshes, 1);
    }
}

TEST_F(TerminalWriteTest, HexDumpWritesSixteenBytesALine)
{
    HexDump dump;
    std::string bytes;
    // The bytes run from 0x00 to 0x10, 17 in all. The first 16 fill one line, and the 17th starts
    // a second line that stays open.
    for (int b = 0; b <= 0x10; ++b)
        bytes += static_cast<char>(b);
    std::string out;
    dump.Format(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), out);
    // An extra gap follows the ninth byte in both the hex and the character columns. Bytes that
    // are not printable show as dots.
    EXPECT_EQ(out, "| 00 01 02 03 04 05 06 07 08   09 0A 0B 0C 0D 0E 0F  | ......... ....... |\r\n| 10 ");

    out.clear();
    // Restart makes the next Format begin a new dump, so its output again starts with "| ".
    dump.Restart();
    const std::string text = "0123456789ABCDEF\x7f\x80";
    dump.Format(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()), out);
    // Printable bytes appear as themselves in the character column. 0x7F and 0x80 spill onto the
    // open second line.
    EXPECT_EQ(out, "| 30 31 32 33 34 35 36 37 38   39 41 42 43 44 45 46  | 012345678 9ABCDEF |\r\n| 7F 80 ");
}

TEST_F(TerminalWriteTest, HexDumpGoesThroughTheTerminalAndRestartsOnRequest)
{
    TerminalRig rig(5, 80);
    // Passing nullptr with a length of -2 asks for a restart. Because of the restart before the
    // second dump, "AB" lands on its own row 4 instead of continuing the "| 01 02" line.
    rig.Term.HexDumpWrite(nullptr, -2);
    rig.Term.HexDumpWrite("\x01\x02", 2);
    rig.Term.HexDumpWrite(nullptr, -2);
    rig.Term.HexDumpWrite("AB", 2);
    EXPECT_EQ(rig.Row(2), "| 01 02");
    EXPECT_EQ(rig.Row(4), "| 41 42");
    EXPECT_EQ(rig.CursorRow(), 4);
}

} // namespace
} // namespace yax::test
