// SGR: the attribute of written text and of the cells the emulator fills itself, in
// ANSI (colours honoured) and VT102 (colours ignored), and its save, restore and reset.
#include "TerminalRig.h"

#include "terminal/Colors.h"

namespace yax::test {
namespace {

class EmulatorSgrTest : public TerminalTest {};

struct SgrCase {
    const char* Name;
    std::string Params;
    uint8_t Attr;  // of a character written afterwards
};

// Runs each case on a fresh rig made after the emulation is set. It feeds CSI, the parameters, m
// and an x, then reads the attribute of that x at row 0, column 0; empty Params send CSI m alone.
template <std::size_t N>
void CheckSgr(const SgrCase (&cases)[N], int emulation)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Opt.Emulation = emulation;
        TerminalRig rig;
        rig.Feed(CSI + c.Params + "mx");
        EXPECT_EQ(rig.Attr(0, 0), c.Attr);
    }
}

// ColorAttr(background, foreground, intense) in ANSI colour numbers. With the default
// options the text is white on black, underline is light cyan and blink light red.
TEST_F(EmulatorSgrTest, ColoursTextInAnsi)
{
    // Reverse swaps foreground and background. Concealing sets the foreground to the background
    // without intensity and holds through bold until a colour or a reset, so 44;8;1;31 shows red,
    // intense. 91 gives red with intensity, while 104 gives a plain blue background.
    const SgrCase cases[] = {
        {"no parameter", "", ColorAttr(0, 7, false)},
        {"bold", "1", ColorAttr(0, 7, true)},
        {"red", "31", ColorAttr(0, 1, false)},
        {"bold red", "1;31", ColorAttr(0, 1, true)},
        {"blue background", "44", ColorAttr(4, 7, false)},
        {"yellow on magenta, bold", "33;45;1", ColorAttr(5, 3, true)},
        {"underline is the italic colour", "4", ColorAttr(0, 6, true)},
        {"blink is the blink colour", "5", ColorAttr(0, 1, true)},
        {"reverse", "7", ColorAttr(7, 0, false)},
        {"reverse twice stays reversed", "7;7", ColorAttr(7, 0, false)},
        {"reverse of red", "31;7", ColorAttr(1, 0, false)},
        {"bold reverse", "1;7", ColorAttr(7, 0, true)},
        {"concealed", "44;8", ColorAttr(4, 4, false)},
        {"bold and concealed stays concealed", "1;44;8", ColorAttr(4, 4, false)},
        {"concealed then bold stays concealed", "44;8;1", ColorAttr(4, 4, false)},
        {"a colour after concealing shows", "44;8;1;31", ColorAttr(4, 1, true)},
        {"reset ends concealing", "44;8;0;1", ColorAttr(0, 7, true)},
        {"reset after colours", "1;31;44;0", ColorAttr(0, 7, false)},
        {"bold off", "1;22", ColorAttr(0, 7, false)},
        {"underline off", "4;24", ColorAttr(0, 7, false)},
        {"blink off", "5;25", ColorAttr(0, 7, false)},
        {"reverse off", "31;7;27", ColorAttr(0, 1, false)},
        {"default foreground", "31;39", ColorAttr(0, 7, false)},
        {"default background", "44;49", ColorAttr(0, 7, false)},
        {"bright red", "91", ColorAttr(0, 1, true)},
        {"bright then normal red", "91;31", ColorAttr(0, 1, false)},
        {"bright background is the normal colour", "104", ColorAttr(4, 7, false)},
        {"2, 3 and 6 do nothing", "2;3;6", ColorAttr(0, 7, false)},
        {"other values of 9 and above are ignored", "12;23;38;48;99;108", ColorAttr(0, 7, false)},
    };
    CheckSgr(cases, kEmulationAnsi);
}

TEST_F(EmulatorSgrTest, IgnoresColourCodesInVt102)
{
    // Only attribute codes act here: colour, bright-colour and conceal codes change nothing, and
    // 22 does not clear bold.
    const SgrCase cases[] = {
        {"red is ignored", "31", ColorAttr(0, 7, false)},
        {"background is ignored", "44", ColorAttr(0, 7, false)},
        {"bold", "1", ColorAttr(0, 7, true)},
        {"underline", "4", ColorAttr(0, 6, true)},
        {"reverse", "7", ColorAttr(7, 0, false)},
        {"conceal is ignored", "8", ColorAttr(0, 7, false)},
        {"bold off is ignored", "1;22", ColorAttr(0, 7, true)},
        {"bright colours are ignored", "91;104", ColorAttr(0, 7, false)},
    };
    CheckSgr(cases, kEmulationVt102);
}

TEST_F(EmulatorSgrTest, TakesTheConfiguredColours)
{
    Opt.ColorBackground = 1;   // red
    Opt.ColorForeground = 15;  // white, intense
    Opt.ColorItalic = 2;       // green
    TerminalRig rig;
    // Every cell keeps background 1. Foreground 15 shows as 7 intense, and underline uses the
    // italic colour 2 without intensity until 24 brings back 7 intense.
    rig.Feed(CSI "0mx" CSI "4my" CSI "24mz");
    EXPECT_EQ(rig.Attr(0, 0), ColorAttr(1, 7, true));
    EXPECT_EQ(rig.Attr(0, 1), ColorAttr(1, 2, false));
    EXPECT_EQ(rig.Attr(0, 2), ColorAttr(1, 7, true));
}

TEST_F(EmulatorSgrTest, FillsErasedAndScrolledCellsWithTheCurrentColours)
{
    struct FillCase {
        const char* Name;
        std::string Input;
        int Row, Col;
        uint8_t Attr;
    };
    // Filled cells take the current colours without the reverse swap, so 31;44;7 fills with red on
    // blue. The scrolled-in row 4, the inserted cell at column 0 and the inserted line's last
    // column each carry the background set just before.
    const FillCase cases[] = {
        {"erase takes the background", CSI "44m" CSI "2K", 0, 5, ColorAttr(4, 7, false)},
        {"erase while reversed takes the colours without the exchange", CSI "31;44;7m" CSI "2K", 0, 5,
         ColorAttr(4, 1, false)},
        {"a scrolled-in line takes the background", CSI "41m" CSI "5;1H\n", 4, 3, ColorAttr(1, 7, false)},
        {"inserted characters", "ab" CSI "42m" CSI "1;1H" CSI "@", 0, 0, ColorAttr(2, 7, false)},
        {"inserted lines", CSI "43m" CSI "L", 0, 9, ColorAttr(3, 7, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TerminalRig rig;
        rig.Feed(c.Input);
        EXPECT_EQ(rig.Attr(c.Row, c.Col), c.Attr);
    }
}

// CurAttr adds intensity for underline, but for bold with reverse it holds the swapped colours
// without it.
TEST_F(EmulatorSgrTest, CurAttrAddsIntensityForAnyAttributeButReverse)
{
    TerminalRig rig;
    rig.Feed(CSI "4m");
    EXPECT_EQ(rig.State().CurAttr, ColorAttr(0, 6, true));
    rig.Feed(CSI "0;1;7m");
    EXPECT_EQ(rig.State().CurAttr, ColorAttr(7, 0, false));
    rig.Feed(CSI "0m");
    EXPECT_EQ(rig.State().CurAttr, ColorAttr(0, 7, false));
}

TEST_F(EmulatorSgrTest, RestoresTheSavedAttributes)
{
    TerminalRig rig;
    // ESC 8 brings back the bold red saved by ESC 7, overriding the blue set in between.
    rig.Feed(CSI "1;31m" ESC "7" CSI "0;44m" ESC "8x");
    EXPECT_EQ(rig.Attr(0, 0), ColorAttr(0, 1, true));
    // Restoring a plain saved state clears bold, reverse and blue together, leaving AttrFlags at
    // zero.
    rig.Feed(CSI "0m" ESC "7" CSI "1;7;44m" ESC "8y");
    EXPECT_EQ(rig.Attr(0, 1), ColorAttr(0, 7, false));
    EXPECT_EQ(rig.State().AttrFlags, 0);
}

TEST_F(EmulatorSgrTest, ResetLeavesNoColourOfTheHost)
{
    TerminalRig rig;
    // Reset moves to the next line, so x lands on row 1 and is written plain white on black.
    rig.Feed(CSI "1;5;7;31;44m" ESC "c" "x");
    EXPECT_EQ(rig.Attr(1, 0), ColorAttr(0, 7, false));
    EXPECT_EQ(rig.State().AttrFlags, 0);
}

} // namespace
} // namespace yax::test
