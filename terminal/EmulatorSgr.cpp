// SGR and the attributes of the emulator. Colours are kept as ANSI codes (CurFg
// 30-37, CurBg 40-47); reverse video exchanges them, so colour codes that arrive while
// it is on set the colour shown in front. Underline and blink are shown as the Italic
// and Blink colours of the options. The intensity bit belongs to the foreground: it is
// set by bold or by an intense colour (an option index above 7, or SGR 90-97).
#include "terminal/Emulator.h"

#include "options/Options.h"
#include "terminal/Colors.h"

namespace yax {

namespace {
// The foreground code of a colour option index, and whether it is intense.
int OptionFg(int index) { return 30 + (index & 7); }
bool OptionBright(int index) { return (index & 8) != 0; }
} // namespace

void Emulator::SelectGraphics()
{
    if (m_paramCount == 0) {
        GraphicsValue(0);
        return;
    }
    for (int i = 0; i < m_paramCount; ++i)
        GraphicsValue(m_params[i]);
}

void Emulator::GraphicsValue(int v)
{
    switch (v) {
    case 0:
        ResetColors();
        return;
    case 1:
        m_s.AttrFlags |= kFlagBold;
        return;
    case 4:
        SetForeground(OptionFg(Opt.ColorItalic), OptionBright(Opt.ColorItalic));
        m_s.AttrFlags |= kFlagUnderline;
        return;
    case 5:
        SetForeground(OptionFg(Opt.ColorBlink), OptionBright(Opt.ColorBlink));
        m_s.AttrFlags |= kFlagBlink;
        return;
    case 7:
        Reverse(true);
        return;
    case 8:  // concealed: the text takes the background's colour
        if (!m_vt102) {
            SetForeground(m_s.CurBg - 10, false);
            m_s.Concealed = true;
        }
        return;
    default:
        break;
    }
    // Colours and the resets of single attributes are ANSI only; VT102 knows none.
    if (m_vt102)
        return;
    if (v >= 30 && v <= 37) {
        SetForeground(v, false);
    } else if (v >= 40 && v <= 47) {
        m_s.CurBg = v;
    } else if (v >= 90 && v <= 97) {
        SetForeground(v - 60, true);
    } else if (v >= 100 && v <= 107) {
        m_s.CurBg = v - 60;
    } else if (v == 22) {
        m_s.AttrFlags &= ~kFlagBold;
    } else if (v == 24 || v == 25) {
        m_s.AttrFlags &= ~(v == 24 ? kFlagUnderline : kFlagBlink);
        SetForeground(OptionFg(Opt.ColorForeground), OptionBright(Opt.ColorForeground));
    } else if (v == 27) {
        Reverse(false);
    } else if (v == 39) {
        SetForeground(OptionFg(Opt.ColorForeground), OptionBright(Opt.ColorForeground));
    } else if (v == 49) {
        m_s.CurBg = 40 + (Opt.ColorBackground & 7);
    }
}

void Emulator::ResetColors()
{
    m_s.AttrFlags = 0;
    m_s.CurBg = 40 + (Opt.ColorBackground & 7);
    SetForeground(OptionFg(Opt.ColorForeground), OptionBright(Opt.ColorForeground));
}

void Emulator::Reverse(bool on)
{
    if (on == ((m_s.AttrFlags & kFlagReverse) != 0))
        return;
    const int fg = m_s.CurFg;
    m_s.CurFg = m_s.CurBg - 10;
    m_s.CurBg = fg + 10;
    if (on) {
        m_s.BrightBeforeReverse = m_s.FgBright;
        m_s.FgBright = false;
        m_s.AttrFlags |= kFlagReverse;
    } else {
        m_s.FgBright = m_s.BrightBeforeReverse;
        m_s.AttrFlags &= ~kFlagReverse;
    }
}

void Emulator::SetForeground(int code, bool bright)
{
    // A colour chosen after SGR 8 shows again, as it always did.
    m_s.CurFg = code;
    m_s.FgBright = bright;
    m_s.Concealed = false;
}

void Emulator::UpdateAttr()
{
    const int bg = m_s.CurBg % 10;
    const int fg = m_s.CurFg % 10;
    const bool flagged = m_s.AttrFlags != 0 && (m_s.AttrFlags & kFlagReverse) == 0;
    m_s.CurAttr = ColorAttr(bg, fg, flagged);
    // Concealed text stays hidden when it is bold too: intensity would set it apart.
    const bool intense = !m_s.Concealed && ((m_s.AttrFlags & kFlagBold) != 0 || m_s.FgBright);
    m_screen.SetTextAttr(ColorAttr(bg, fg, intense));
}

Cell Emulator::EraseCell() const
{
    // While reverse video is on, erased cells take the colours without the exchange.
    const bool reversed = (m_s.AttrFlags & kFlagReverse) != 0;
    return MakeCell(' ', reversed ? SwapNibbles(m_s.CurAttr) : m_s.CurAttr);
}

} // namespace yax
