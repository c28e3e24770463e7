// The sequence executor: escape sequences by their introducer, control sequences
// (ESC [) by their final byte. Each returns the text the capture receives in place of
// the sequence when control codes are kept out of the log.
#include "terminal/Emulator.h"

#include "options/Options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace yax {

namespace {
constexpr const char* kDeviceAttributes = "\x1b[?1;0c";
constexpr const char* kLineEnd = "\r\n";
constexpr int kParamLimit = 32767;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

const char* Emulator::Sequence(const char* s, int len)
{
    if (m_printerOpen && std::strncmp(s, "\x1b[4i", 4) != 0) {
        m_client.Print(s, len);
        return nullptr;
    }
    ParseParams(s);
    const char final = len > 0 ? s[len - 1] : 0;
    if (final == 'C')
        HonourWrap();
    else if (final != 'm')
        m_owed.Active = false;
    char intro = len > 1 ? s[1] : 0;
    if (!m_vt102 && final == 's')
        intro = '7';
    else if (!m_vt102 && final == 'u')
        intro = '8';
    const char* capture = intro == '[' ? ControlSequence(final, s) : Escape(intro, s);
    UpdateAttr();
    return capture;
}

void Emulator::ParseParams(const char* s)
{
    m_paramCount = 0;
    if (s[0] == 0 || s[1] == 0)
        return;
    const char* q = s + 2;
    if (*q == '?')
        ++q;
    if (!IsDigit(*q) && std::strchr(q, ';') == nullptr)
        return;
    while (m_paramCount < kMaxParams) {
        int v = 0;
        for (; IsDigit(*q); ++q)
            v = std::min(v * 10 + (*q - '0'), kParamLimit);
        m_params[m_paramCount++] = v;
        while (*q && *q != ';')
            ++q;
        if (*q != ';')
            break;
        ++q;
    }
}

const char* Emulator::Escape(char intro, const char* s)
{
    switch (intro) {
    case '#':  // DECALN: the alignment pattern
        if (s[2] == '8')
            FillWithE();
        return nullptr;
    case '(':  // SCS G0
        SelectCharset(false, s[2]);
        return nullptr;
    case ')':  // SCS G1
        SelectCharset(true, s[2]);
        return nullptr;
    case '7':  // DECSC
        SaveCursor();
        return nullptr;
    case '8':  // DECRC
        RestoreCursor();
        return nullptr;
    case '=':  // DECKPAM
        m_s.KeypadMode = true;
        if (!Opt.NoVt100Keypad)
            m_client.SetNumLock(false);
        return nullptr;
    case '>':  // DECKPNM
        m_s.KeypadMode = false;
        if (!Opt.NoVt100Keypad)
            m_client.SetNumLock(true);
        return nullptr;
    case 'D':  // IND
        Index();
        return kLineEnd;
    case 'E':  // NEL
        m_screen.SetCursor(Row(), 0);
        Index();
        return kLineEnd;
    case 'H':  // HTS
        m_tabs.Set(Col());
        return nullptr;
    case 'M':  // RI
        ReverseIndex();
        return kLineEnd;
    case 'Z':  // DECID
        Reply(kDeviceAttributes);
        return nullptr;
    case 'c':  // RIS
        Reset();
        return nullptr;
    default:
        return nullptr;
    }
}

const char* Emulator::ControlSequence(char final, const char* s)
{
    const int row = Row();
    const int col = Col();
    switch (final) {
    case '@':  // ICH
        m_screen.InsertCells(row, col, Count(), EraseCell());
        return nullptr;
    case 'A': {  // CUU
        int limit = row >= m_s.ScrTop ? row - m_s.ScrTop : row;
        m_screen.SetCursor(row - std::min(Count(), limit), col);
        return nullptr;
    }
    case 'B': {  // CUD
        int limit = row <= m_s.ScrBottom ? m_s.ScrBottom - row : m_screen.Rows() - 1 - row;
        m_screen.SetCursor(row + std::min(Count(), limit), col);
        return "\n";
    }
    case 'C':  // CUF
        m_screen.SetCursor(row, col + std::min(Count(), m_screen.Columns() - 1 - col));
        return " ";
    case 'D':  // CUB
        m_screen.SetCursor(row, col - std::min(Count(), col));
        return "\b";
    case 'H':  // CUP
    case 'f':  // HVP
        CursorPosition(final);
        return Row() != row ? kLineEnd : nullptr;
    case 'J':  // ED
        EraseDisplay(s[2] == final && s[3] == 0 ? '0' : s[2]);
        return kLineEnd;
    case 'K':  // EL
        EraseLine(s[2] == final && s[3] == 0 ? '0' : s[2]);
        return nullptr;
    case 'L':  // IL
        InsertLines(Count(), true);
        return nullptr;
    case 'M':  // DL
        InsertLines(Count(), false);
        return nullptr;
    case 'P':  // DCH
        m_screen.DeleteCells(row, col, Count(), EraseCell());
        return nullptr;
    case 'c':  // DA
        if (P(0) == 0 || P(0) == 3)
            Reply(kDeviceAttributes);
        return nullptr;
    case 'g':  // TBC
        if (P(0) == 0)
            m_tabs.Clear(col);
        else if (P(0) == 3)
            m_tabs.ClearAll();
        return nullptr;
    case 'h':  // SM
        SetModes(true);
        return nullptr;
    case 'l':  // RM
        SetModes(false);
        return nullptr;
    case 'i':  // MC
        PrinterControl(s[2]);
        return nullptr;
    case 'm':  // SGR
        SelectGraphics();
        return nullptr;
    case 'n':  // DSR
        StatusReport(s[2]);
        return nullptr;
    case 'q':  // DECLL
        LoadLeds();
        return nullptr;
    case 'r':  // DECSTBM
        SetScrollRegion();
        return nullptr;
    default:
        return nullptr;
    }
}

void Emulator::SaveCursor()
{
    m_s.SavedRow = Row();
    m_s.SavedCol = Col();
    m_s.SavedFg = m_s.CurFg;
    m_s.SavedBg = m_s.CurBg;
    m_s.SavedBright = m_s.FgBright;
    m_s.SavedFlags = m_s.AttrFlags;
}

void Emulator::RestoreCursor()
{
    // Restores exactly what ESC 7 saved, attributes included.
    m_s.AttrFlags = m_s.SavedFlags;
    m_s.CurFg = m_s.SavedFg;
    m_s.CurBg = m_s.SavedBg;
    m_s.FgBright = m_s.SavedBright;
    m_screen.SetCursor(m_s.SavedRow, m_s.SavedCol);
}

void Emulator::SelectCharset(bool g1, char set)
{
    bool& lineDraw = g1 ? m_s.G1LineDraw : m_s.G0LineDraw;
    if (set == '0' || set == '2')
        lineDraw = true;
    else if (set == '1' || set == 'A' || set == 'B')
        lineDraw = false;
    m_s.LineDrawActive = m_s.ShiftG1 ? m_s.G1LineDraw : m_s.G0LineDraw;
}

void Emulator::CursorPosition(char final)
{
    const int col = m_paramCount <= 1 ? 0 : P(1) - 1;
    int row;
    if (m_s.OriginMode)
        row = std::clamp(m_s.ScrTop + std::max(P(0) - 1, 0), m_s.ScrTop, m_s.ScrBottom);
    else if (final == 'f')
        row = P(0) > 0 ? P(0) - 1 : m_s.ScrTop;
    else
        row = P(0) > 0 ? P(0) - 1 : 0;
    m_screen.SetCursor(row, col);
}

void Emulator::EraseDisplay(char how)
{
    if (how == '0')
        m_screen.FillToEnd(Row(), Col(), EraseCell());
    else if (how == '1')
        m_screen.FillFromStart(Row(), Col(), EraseCell());
    else if (how == '2')
        ClearAndHome(!m_vt102);
}

void Emulator::EraseLine(char how)
{
    if (how == '0')
        m_screen.Fill(Row(), Col(), m_screen.Columns(), EraseCell());
    else if (how == '1')
        m_screen.Fill(Row(), 0, Col() + 1, EraseCell());
    else if (how == '2')
        m_screen.Fill(Row(), 0, m_screen.Columns(), EraseCell());
}

void Emulator::InsertLines(int n, bool insert)
{
    const int bottom = Row() > m_s.ScrBottom ? m_screen.Rows() - 1 : m_s.ScrBottom;
    if (insert)
        m_screen.ScrollDown(Row(), bottom, n, BlankCell());
    else
        m_screen.ScrollUp(Row(), bottom, n, BlankCell());
}

void Emulator::SetScrollRegion()
{
    const int top = P(0) > 0 ? P(0) : 1;
    const int bottom = std::min(P(1) > 0 ? P(1) : m_screen.Rows(), m_screen.Rows());
    if (bottom - top < 1)
        return;
    m_s.ScrTop = top - 1;
    m_s.ScrBottom = bottom - 1;
    m_screen.SetCursor(m_s.OriginMode ? m_s.ScrTop : 0, 0);
}

void Emulator::SetModes(bool on)
{
    switch (P(0)) {
    case 1: m_s.CursorKeyMode = on; break;
    case 4: m_s.InsertMode = on; break;
    case 6: m_s.OriginMode = on; break;
    case 7: m_s.AutoWrap = on; break;
    case 20: m_s.NewlineMode = on; break;
    default: break;
    }
}

void Emulator::LoadLeds()
{
    const int count = std::max(m_paramCount, 1);
    for (int i = 0; i < count; ++i) {
        int v = P(i);
        if (v == 0)
            m_s.Leds = kLedsOff;
        else if (v <= 4)
            m_s.Leds |= 1 << (v - 1);
    }
    m_client.SetLamps(static_cast<uint32_t>(m_s.Leds));
}

void Emulator::StatusReport(char what)
{
    if (what == '5') {
        Reply("\x1b[0n");
    } else if (what == '6') {
        char text[32];
        std::snprintf(text, sizeof text, "\x1b[%d;%dR", Row() + 1, Col() + 1);
        Reply(text);
    }
}

void Emulator::PrinterControl(char what)
{
    if (what == '5' && !m_printerOpen) {
        m_printerOpen = m_client.OpenPrinter();
    } else if (what == '4' && m_printerOpen) {
        m_client.ClosePrinter();
        m_printerOpen = false;
    }
}

void Emulator::FillWithE()
{
    m_screen.FillRows(0, m_screen.Rows(), MakeCell('E', 0x07));
}

void Emulator::Reply(const char* text)
{
    FlushRecord();
    m_client.Send(text, static_cast<int>(std::strlen(text)));
}

} // namespace yax
