// The sequence executor: cursor movement, erasing, the scrolling region, lines and
// characters, tab stops, modes, replies to the host, LEDs, reset, and the collector's
// rules for what completes a sequence.
#include "TerminalRig.h"

#include "terminal/Colors.h"

namespace yax::test {
namespace {

class EmulatorSequenceTest : public TerminalTest {};

// Fills all five rows with 1 to 5 and leaves the cursor on the last row after the 5, so one more
// LF scrolls the screen.
const std::string kFiveLines = "1\r\n2\r\n3\r\n4\r\n5";
// Three rows of five letters, leaving the cursor on row 2 at column 5.
const std::string kThreeRows = "aaaaa\r\nbbbbb\r\nccccc";

TEST_F(EmulatorSequenceTest, MovesTheCursor)
{
    // Sequence parameters are 1-based while the expected cursor is 0-based: CSI 2;3H puts x on row
    // 1 at column 2 and leaves the cursor at column 3. Out-of-range positions, even numbers too
    // large for 32 bits, end at row 4 and column 9.
    const ScreenCase cases[] = {
        {"CUU stops at the top", CSI "3;1H" CSI "5A", {}, 0, 0},
        {"CUU stops at the region's top", CSI "2;4r" CSI "4;1H" CSI "9A", {}, 1, 0},
        {"CUU above the region stops at the top", CSI "3;4r" CSI "2;1H" CSI "9A", {}, 0, 0},
        {"CUD stops at the region's bottom", CSI "1;3r" CSI "9B", {}, 2, 0},
        {"CUD below the region stops at the last row", CSI "1;2r" CSI "4;1H" CSI "9B", {}, 4, 0},
        {"CUD 0 counts as 1", CSI "0B", {}, 1, 0},
        {"CUF stops at the last column", "abcdefgh" CSI "5Cx", {"abcdefgh x"}, 0, 9},
        {"CUB stops at column 0", "abc" CSI "9Dx", {"xbc"}, 0, 1},
        {"CUP", CSI "2;3Hx", {"", "  x"}, 1, 3},
        {"CUP without parameters homes", "abc\r\nde" CSI "Hx", {"xbc", "de"}, 0, 1},
        {"CUP with one parameter goes to column 0", "   " CSI "3Hx", {"", "", "x"}, 2, 1},
        {"CUP with zero parameters homes", "abc" CSI "0;0Hx", {"xbc"}, 0, 1},
        {"CUP is clamped to the screen", CSI "99;99Hx", {"", "", "", "", "         x"}, 4, 9},
        {"huge parameters are clamped", CSI "99999999999;99999999999Hx", {"", "", "", "", "         x"}, 4, 9},
        {"HVP", CSI "4;2fx", {"", "", "", " x"}, 3, 2},
        {"HVP without a row goes to the region's top", CSI "3;5r" CSI "fx", {"", "", "x"}, 2, 1},
        {"CUP with origin mode counts from the region's top", CSI "2;4r" CSI "?6h" CSI "2;2Hx", {"", "", " x"}, 2, 2},
        {"CUP with origin mode stays in the region", CSI "2;4r" CSI "?6h" CSI "9;1Hx", {"", "", "", "x"}, 3, 1},
        {"HVP with origin mode", CSI "2;4r" CSI "?6h" CSI "fx", {"", "x"}, 1, 1},
        {"origin mode off", CSI "2;4r" CSI "?6h" CSI "?6l" CSI "Hx", {"x"}, 0, 1},
    };
    for (int emulation : {kEmulationAnsi, kEmulationVt102})
        for (const auto& c : cases)
            CheckScreen(c, emulation);
}

TEST_F(EmulatorSequenceTest, SetsTheScrollingRegion)
{
    // In the bottom-beyond-the-screen case, 2;99r makes rows 1 to 4 the region, so the LF on row 4
    // scrolls A out of the region's top while "top" on row 0 stays.
    const ScreenCase cases[] = {
        {"DECSTBM homes the cursor", "abc" CSI "2;4r" "x", {"xbc"}, 0, 1},
        {"DECSTBM with origin mode goes to the region's top", CSI "?6h" CSI "2;4rx", {"", "x"}, 1, 1},
        {"a bottom beyond the screen is the last row", "top" CSI "2;99r" CSI "2;1HA" CSI "5;1H\n",
         {"top"}, 4, 0},
        {"a region of one row is ignored", "ab" CSI "3;3rc", {"abc"}, 0, 3},
        {"a top beyond the screen is ignored", "ab" CSI "9rc", {"abc"}, 0, 3},
        {"LF at the region's bottom scrolls the region", kFiveLines + CSI "2;3r" CSI "3;1H\n",
         {"1", "3", "", "4", "5"}, 2, 0},
        {"ESC [ r selects the whole screen", kFiveLines + CSI "2;3r" CSI "r" CSI "5;1H\n",
         {"2", "3", "4", "5"}, 4, 0},
        {"ESC [ 0 ; 0 r selects the whole screen", kFiveLines + CSI "2;3r" CSI "0;0r" CSI "5;1H\n",
         {"2", "3", "4", "5"}, 4, 0},
        {"LF below the region scrolls the whole screen", kFiveLines + CSI "1;2r" CSI "5;1H\n",
         {"2", "3", "4", "5"}, 4, 0},
        {"RI at the region's top scrolls it down", kFiveLines + CSI "2;4r" CSI "2;1H" ESC "M",
         {"1", "", "2", "3", "5"}, 1, 0},
        {"RI at the top of the screen above the region", kFiveLines + CSI "3;4r" CSI "1;1H" ESC "M",
         {"", "1", "2", "3", "4"}, 0, 0},
    };
    for (int emulation : {kEmulationAnsi, kEmulationVt102})
        for (const auto& c : cases)
            CheckScreen(c, emulation);
}

TEST_F(EmulatorSequenceTest, ScrollsOnlyTheRegionOnATallScreen)
{
    // Rows 10-20 (1-based) form the region; an LF on row 20 scrolls them alone.
    TerminalRig rig(24, 80);
    // Each row is placed with its own CUP rather than CR LF, so filling all 24 rows never scrolls.
    for (int r = 0; r < 24; ++r)
        rig.Feed(CSI + std::to_string(r + 1) + ";1H" + "row" + std::to_string(r));
    // The region is zero-based rows 9 to 19 and the LF sits on its bottom row, so row9 leaves the
    // screen and rows 10 to 19 move up one.
    rig.Feed(CSI "10;20r" CSI "20;1H\n");
    EXPECT_EQ(rig.Row(8), "row8");
    EXPECT_EQ(rig.Row(9), "row10");
    EXPECT_EQ(rig.Row(18), "row19");
    // The region's bottom row is now blank, while row 20 below the region is untouched.
    EXPECT_EQ(rig.Row(19), "");
    EXPECT_EQ(rig.Row(20), "row20");
    // CSI r makes the whole screen the region again, so the LF on the last row scrolls everything
    // and row0 is lost.
    rig.Feed(CSI "r" CSI "24;1H\n");
    EXPECT_EQ(rig.Row(0), "row1");
}

TEST_F(EmulatorSequenceTest, Erases)
{
    // ED 1 and EL 1 erase up to and including the cursor's column, so with the cursor at column 2
    // the b row keeps only its last two letters. ED looks at the byte right after the bracket, so
    // the ? in ?2J stops it from erasing.
    const ScreenCase both[] = {
        {"ED from the cursor", kThreeRows + CSI "2;3H" CSI "J", {"aaaaa", "bb"}, 1, 2},
        {"ED 0", kThreeRows + CSI "2;3H" CSI "0J", {"aaaaa", "bb"}, 1, 2},
        {"ED 1 up to the cursor", kThreeRows + CSI "2;3H" CSI "1J", {"", "   bb", "ccccc"}, 1, 2},
        {"ED with another parameter does nothing", kThreeRows + CSI "2;3H" CSI "3J", {"aaaaa", "bbbbb", "ccccc"}, 1, 2},
        {"ED decides by the byte after the bracket", kThreeRows + CSI "2;3H" CSI "?2J", {"aaaaa", "bbbbb", "ccccc"}, 1, 2},
        {"EL from the cursor", "abcdef" CSI "1;3H" CSI "K", {"ab"}, 0, 2},
        {"EL 1 up to the cursor", "abcdef" CSI "1;3H" CSI "1K", {"   def"}, 0, 2},
        {"EL 2 the whole line", "abcdef" CSI "1;3H" CSI "2K", {}, 0, 2},
    };
    for (int emulation : {kEmulationAnsi, kEmulationVt102})
        for (const auto& c : both)
            CheckScreen(c, emulation);
    // ED 2 clears the screen in both emulations, but only ANSI also moves the cursor home.
    CheckScreen({"ED 2 clears and homes in ANSI", kThreeRows + CSI "2;3H" CSI "2J", {}, 0, 0}, kEmulationAnsi);
    CheckScreen({"ED 2 clears and stays in VT102", kThreeRows + CSI "2;3H" CSI "2J", {}, 1, 2}, kEmulationVt102);
}

TEST_F(EmulatorSequenceTest, InsertsAndDeletesLinesAndCharacters)
{
    // IL and DL act from the cursor's row to the bottom of the region, or to the bottom of the
    // screen when the cursor is below the region. With region rows 0 to 1 and the cursor on row 3,
    // one inserted line pushes 4 to row 4 and 5 off the screen.
    const ScreenCase cases[] = {
        {"IL", kFiveLines + CSI "2;1H" CSI "2L", {"1", "", "", "2", "3"}, 1, 0},
        {"IL 0 counts as 1", kFiveLines + CSI "2;1H" CSI "0L", {"1", "", "2", "3", "4"}, 1, 0},
        {"DL", kFiveLines + CSI "2;1H" CSI "M", {"1", "3", "4", "5"}, 1, 0},
        {"IL more than the rows left", kFiveLines + CSI "2;1H" CSI "99L", {"1"}, 1, 0},
        {"IL inside the region", kFiveLines + CSI "1;3r" CSI "2;1H" CSI "L", {"1", "", "2", "4", "5"}, 1, 0},
        {"DL inside the region", kFiveLines + CSI "1;3r" CSI "2;1H" CSI "M", {"1", "3", "", "4", "5"}, 1, 0},
        {"IL below the region reaches the last row", kFiveLines + CSI "1;2r" CSI "4;1H" CSI "L",
         {"1", "2", "3", "", "4"}, 3, 0},
        {"ICH", "abcdef" CSI "1;2H" CSI "2@", {"a  bcdef"}, 0, 1},
        {"ICH more than the rest of the line", "abcdef" CSI "1;2H" CSI "99@", {"a"}, 0, 1},
        {"DCH", "abcdef" CSI "1;2H" CSI "2P", {"adef"}, 0, 1},
        {"DCH more than the rest of the line", "abcdef" CSI "1;2H" CSI "99P", {"a"}, 0, 1},
    };
    for (int emulation : {kEmulationAnsi, kEmulationVt102})
        for (const auto& c : cases)
            CheckScreen(c, emulation);
}

TEST_F(EmulatorSequenceTest, IndexesSavesAndAligns)
{
    // NEL at the bottom scrolls and goes to column 0, so x lands there. DECALN fills every cell
    // but leaves the cursor where it was. The unknown CSI y and ESC N vanish, so both x land side
    // by side.
    const ScreenCase both[] = {
        {"IND moves down", "ab" ESC "Dx", {"ab", "  x"}, 1, 3},
        {"IND at the bottom scrolls", kFiveLines + ESC "D", {"2", "3", "4", "5"}, 4, 1},
        {"NEL", "ab" ESC "Ex", {"ab", "x"}, 1, 1},
        {"NEL at the bottom scrolls and ends in column 0", kFiveLines + ESC "Ex", {"2", "3", "4", "5", "x"}, 4, 1},
        {"RI moves up", "1\r\n2" ESC "Mx", {"1x", "2"}, 0, 2},
        {"RI at the top scrolls down", "1\r\n2" CSI "H" ESC "M", {"", "1", "2"}, 0, 0},
        {"DECALN fills the screen with E", "ab" ESC "#8",
         {"EEEEEEEEEE", "EEEEEEEEEE", "EEEEEEEEEE", "EEEEEEEEEE", "EEEEEEEEEE"}, 0, 2},
        {"ESC # with another digit is ignored", "ab" ESC "#3", {"ab"}, 0, 2},
        {"ESC 7 and ESC 8 save and restore the cursor", "ab" ESC "7" CSI "4;4H" ESC "8x", {"abx"}, 0, 3},
        {"an unknown sequence is ignored", CSI "5;5yx" ESC "Nx", {"xx"}, 0, 2},
    };
    for (int emulation : {kEmulationAnsi, kEmulationVt102})
        for (const auto& c : both)
            CheckScreen(c, emulation);
    // CSI s and CSI u act only in ANSI; in VT102 they are ignored, so x follows the CUP to row 3,
    // column 3.
    CheckScreen({"CSI s and CSI u save and restore in ANSI", "ab" CSI "s" CSI "4;4H" CSI "ux", {"abx"}, 0, 3},
                kEmulationAnsi);
    CheckScreen({"CSI s and CSI u mean nothing in VT102", "ab" CSI "s" CSI "4;4H" CSI "ux", {"ab", "", "", "   x"}, 3, 4},
                kEmulationVt102);
}

TEST_F(EmulatorSequenceTest, RepliesToTheHost)
{
    // The sixth field is the reply expected back to the host. DSR 6 reports the position on the
    // whole screen even in origin mode: CSI 2;7H counts from region top row 1, so the cursor sits
    // on screen row 2, column 6, and is reported as 3;7.
    const ScreenCase cases[] = {
        {"DA", CSI "c", {}, 0, 0, ESC "[?1;0c"},
        {"DA 0", CSI "0c", {}, 0, 0, ESC "[?1;0c"},
        {"DA with another parameter is not answered", CSI "5c", {}, 0, 0},
        {"DECID", ESC "Z", {}, 0, 0, ESC "[?1;0c"},
        {"DSR 5", CSI "5n", {}, 0, 0, ESC "[0n"},
        {"DSR 6 at the top-left corner", CSI "6n", {}, 0, 0, ESC "[1;1R"},
        {"DSR 6 counts from the screen's corner", CSI "2;4r" CSI "?6h" CSI "2;7H" CSI "6n", {}, 2, 6, ESC "[3;7R"},
        {"DSR with another parameter", CSI "7n", {}, 0, 0},
    };
    for (int emulation : {kEmulationAnsi, kEmulationVt102})
        for (const auto& c : cases)
            CheckScreen(c, emulation);
}

TEST_F(EmulatorSequenceTest, FollowsTheCollectorsRules)
{
    // The collector keeps at most 79 bytes counting ESC and the bracket: ESC [, 75 zeros, 1 and C
    // make 79 and move the cursor, while one more zero makes 80 and drops the whole sequence. In
    // the overlong case, ESC [ and 78 semicolons are dropped, and the remaining 22 semicolons and
    // the H print as text across three rows. A BS inside a sequence removes its last collected
    // byte, so the 3 gives way to the 2.
    const ScreenCase cases[] = {
        {"a BS inside a sequence removes its last byte", CSI "3\b2;2Hx", {"", " x"}, 1, 2},
        {"a BS can remove the ESC itself", "ab" ESC "\b\b[2Jc", {"abc"}, 0, 3},
        {"digits end a sequence before a bracket", ESC "7" "ab" ESC "8x", {"xb"}, 0, 1},
        {"an overlong sequence is dropped and the rest is text", CSI + std::string(100, ';') + "H",
         {";;;;;;;;;;", ";;;;;;;;;;", ";;H"}, 2, 3},
        {"a sequence of 79 bytes is complete", CSI + std::string(75, '0') + "1Cx", {" x"}, 0, 2},
        {"a sequence of 80 bytes is dropped whole", CSI + std::string(76, '0') + "1Cx", {"x"}, 0, 1},
        {"CR inside a sequence is part of it", CSI "2\r;3Hx", {"", "  x"}, 1, 3},
    };
    for (int emulation : {kEmulationAnsi, kEmulationVt102})
        for (const auto& c : cases)
            CheckScreen(c, emulation);
}

TEST_F(EmulatorSequenceTest, SetsAndResetsModes)
{
    TerminalRig rig;
    // Options are read while sequences run, not only when the rig is made; the NoVt100Keypad
    // change further down takes effect on this same rig.
    Opt.Emulation = kEmulationVt102;
    rig.Feed(CSI "?1h" CSI "4h" CSI "20h");
    EXPECT_TRUE(rig.State().CursorKeyMode);
    EXPECT_TRUE(rig.State().InsertMode);
    EXPECT_TRUE(rig.State().NewlineMode);
    // ?1l turns cursor-key mode off, and the 4 in the list 4;1l resets insert mode.
    rig.Feed(CSI "?1l" CSI "4;1l");
    EXPECT_FALSE(rig.State().CursorKeyMode);
    EXPECT_FALSE(rig.State().InsertMode);
    rig.Feed(ESC "=");
    EXPECT_TRUE(rig.State().KeypadMode);
    rig.Feed(ESC ">");
    EXPECT_FALSE(rig.State().KeypadMode);
    // ESC = reported NumLock off and ESC > reported it on, one call each.
    EXPECT_EQ(rig.Client.NumLock, (std::vector<bool>{false, true}));
    Opt.NoVt100Keypad = 1;
    // With NoVt100Keypad set, the keypad sequences send no further NumLock change.
    rig.Feed(ESC "=" ESC ">");
    EXPECT_EQ(rig.Client.NumLock.size(), 2u);
}

TEST_F(EmulatorSequenceTest, LoadsTheLeds)
{
    // Lamps lists every value the client received, one per CSI q.
    struct LedCase {
        const char* Name;
        std::string Input;
        std::vector<uint32_t> Lamps;
    };
    // Each value has 0x100 plus bit n-1 set for lamp n. For example, 1;3 gives 0x100 + 1 + 4 =
    // 0x105 and a lone 4 gives 0x108. In 0;2 the 0 clears before the 2 sets, giving 0x102, and 5
    // sets nothing.
    const LedCase cases[] = {
        {"no parameter turns all off", CSI "q", {0x100}},
        {"L1 and L3", CSI "1;3q", {0x105}},
        {"0 then L2 in one sequence", CSI "4q" CSI "0;2q", {0x108, 0x102}},
        {"values above 4 are ignored", CSI "5q", {0x100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TerminalRig rig;
        rig.Feed(c.Input);
        EXPECT_EQ(rig.Client.Lamps, c.Lamps);
    }
}

TEST_F(EmulatorSequenceTest, ResetReturnsToThePowerOnState)
{
    for (int emulation : {kEmulationAnsi, kEmulationVt102}) {
        SCOPED_TRACE(emulation);
        Opt.Emulation = emulation;
        TerminalRig rig;
        rig.Feed("ab" CSI "2;5H" "cd" CSI "2;4r" CSI "?6h" CSI "?7l" CSI "4h" CSI "20h" CSI "?1h" ESC "="
                 CSI "1;4;31;44m" CSI "3g" CSI "2q" CSI "2;5H" ESC ")0\x0e" ESC "7");
        // Drops the NumLock report caused by ESC = so that only what reset sends is checked.
        rig.Client.NumLock.clear();
        rig.Feed(ESC "c");
        const EmulatorState& s = rig.State();
        EXPECT_EQ(s.ScrTop, 0);
        EXPECT_EQ(s.ScrBottom, 4);
        EXPECT_FALSE(s.OriginMode);
        EXPECT_TRUE(s.AutoWrap);
        EXPECT_FALSE(s.InsertMode);
        EXPECT_FALSE(s.NewlineMode);
        EXPECT_FALSE(s.CursorKeyMode);
        EXPECT_FALSE(s.KeypadMode);
        EXPECT_FALSE(s.ShiftG1);
        EXPECT_FALSE(s.G1LineDraw);
        EXPECT_FALSE(s.LineDrawActive);
        EXPECT_EQ(s.Leds, kLedsOff);
        EXPECT_EQ(s.AttrFlags, 0);
        EXPECT_EQ(s.CurFg, 37);
        EXPECT_EQ(s.CurBg, 40);
        EXPECT_EQ(rig.Term.Screen().TextAttr(), 0x07);
        EXPECT_EQ(rig.Client.LampReleases, 1);
        EXPECT_EQ(rig.Client.StatusRefreshes, 1);
        // Only the VT102 reset reports NumLock on; ANSI reports nothing.
        EXPECT_EQ(rig.Client.NumLock, emulation == kEmulationVt102 ? std::vector<bool>{true} : std::vector<bool>{});
        // The cursor goes to the start of the next line; the screen stays.
        EXPECT_EQ(rig.Row(0), "ab");
        EXPECT_EQ(rig.Row(1), "    cd");
        // The last CUP 2;5 counted from region top row 1 under origin mode and put the cursor on
        // row 2, so reset leaves it on row 3.
        EXPECT_EQ(rig.CursorRow(), 3);
        EXPECT_EQ(rig.CursorCol(), 0);
        // Tab stops are back at every 8th column, the line-drawing set is gone, and
        // ESC 8 finds the saved cursor reset.
        rig.Feed("\tx" ESC "8y");
        EXPECT_EQ(rig.Row(3), "        x");
        EXPECT_EQ(rig.Row(0), "yb");
    }
}

TEST_F(EmulatorSequenceTest, ResetAtTheBottomScrollsInTheResetColours)
{
    TerminalRig rig;
    // "last" is written on the bottom row, so reset's move to the next line scrolls. The new
    // bottom row must carry 0x07, not the blue background set before, so the colours are reset
    // before the scroll.
    rig.Feed(CSI "44m" CSI "5;1Hlast" ESC "c");
    EXPECT_EQ(rig.Row(3), "last");
    EXPECT_EQ(rig.Attr(4, 0), 0x07);
    EXPECT_EQ(rig.CursorRow(), 4);
}

TEST_F(EmulatorSequenceTest, ResetDoesNothingInTty)
{
    TerminalRig rig;
    rig.Feed(CSI "2;3r");
    // After switching to TTY, Reset does nothing: the region bottom stays at zero-based row 2 from
    // CSI 2;3r, and no status refresh happens.
    Opt.Emulation = kEmulationTty;
    rig.Term.Reset();
    EXPECT_EQ(rig.State().ScrBottom, 2);
    EXPECT_EQ(rig.Client.StatusRefreshes, 0);
}

} // namespace
} // namespace yax::test
