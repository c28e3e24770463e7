// The teletype writer and its ANSI subset.
#include "terminal/Teletype.h"

#include "app/Platform.h"
#include "resources/StringIds.h"
#include "terminal/Colors.h"

#include <algorithm>
#include <cstring>

namespace yax {

namespace {
constexpr uint8_t kEsc = 0x1B;
constexpr int kMaxConputs = 65535;
constexpr int kParamLimit = 9999;

bool IsTeletypeControl(uint8_t c)
{
    return c == '\r' || c == '\n' || c == '\b' || c == '\a' || c == '\t' || c == kEsc;
}
} // namespace

Teletype::Teletype(CellScreen& screen, TerminalClient& client) : m_screen(screen), m_client(client) {}

void Teletype::Write(const char* text, int len)
{
    if (len < 0)
        len = static_cast<int>(std::strlen(text));
    if (len > kMaxConputs) {
        m_client.Popup(LoadMsg(kMsgConputsTooLong), 5000);
        m_client.Bell();
    }
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* end = p + len;
    while (p < end) {
        uint8_t c = *p;
        switch (m_state) {
        case State::Text: {
            const uint8_t* run = p;
            while (p < end && !IsTeletypeControl(*p))
                ++p;
            if (p > run) {
                Glyphs(run, static_cast<int>(p - run));
                continue;
            }
            ++p;
            if (c == kEsc)
                m_state = State::Escape;
            else
                Control(c);
            break;
        }
        case State::Escape:
            ++p;
            m_state = c == '[' ? State::Sequence : State::Text;
            m_paramCount = 0;
            m_params[0] = 0;
            break;
        case State::Sequence:
            ++p;
            if (c >= '0' && c <= '9') {
                if (m_paramCount == 0)
                    m_paramCount = 1;
                int& v = m_params[m_paramCount - 1];
                v = std::min(v * 10 + (c - '0'), kParamLimit);
            } else if (c == ';') {
                if (m_paramCount == 0)
                    m_paramCount = 1;
                if (m_paramCount < kMaxParams)
                    m_params[m_paramCount++] = 0;
            } else if (c >= 0x40 && c <= 0x7E) {
                m_state = State::Text;
                Execute(c);
            }
            break;
        }
    }
}

void Teletype::Control(uint8_t ch)
{
    int col = m_screen.CursorCol();
    switch (ch) {
    case '\r':
        m_wrapOwed = false;
        m_screen.SetCursor(m_screen.CursorRow(), 0);
        break;
    case '\n':
        LineFeed();
        break;
    case '\b':
        // After a character in the last column the cursor stands there with the wrap
        // owed: it is one place further on, so a BS steps back onto that character.
        if (m_wrapOwed) {
            m_wrapOwed = false;
            break;
        }
        m_screen.SetCursor(m_screen.CursorRow(), col - 1);
        break;
    case '\a':
        m_client.Bell();
        break;
    case '\t':
        m_wrapOwed = false;
        m_screen.SetCursor(m_screen.CursorRow(), (col / 8 + 1) * 8);
        break;
    }
}

void Teletype::Glyphs(const uint8_t* text, int n)
{
    const int last = m_screen.Columns() - 1;
    while (n > 0) {
        // The owed wrap is honoured only while the cursor still stands in the last
        // column; anything that moved it there meanwhile cancelled it.
        if (m_wrapOwed && m_screen.CursorCol() == last) {
            m_screen.SetCursor(m_screen.CursorRow(), 0);
            LineFeed();
        }
        m_wrapOwed = false;
        int row = m_screen.CursorRow();
        int col = m_screen.CursorCol();
        int k = std::min(n, last + 1 - col);
        m_screen.WriteChars(row, col, text, k, m_screen.TextAttr());
        text += k;
        n -= k;
        if (col + k > last) {
            m_screen.SetCursor(row, last);
            m_wrapOwed = true;
        } else {
            m_screen.SetCursor(row, col + k);
        }
    }
}

void Teletype::LineFeed()
{
    m_wrapOwed = false;
    int row = m_screen.CursorRow();
    if (row == m_screen.Rows() - 1)
        m_screen.ScrollUp(0, row, 1, Blank());
    else
        m_screen.SetCursor(row + 1, m_screen.CursorCol());
}

int Teletype::Param(int i, int absent) const
{
    return (i < m_paramCount && m_params[i] > 0) ? m_params[i] : absent;
}

void Teletype::Execute(uint8_t final)
{
    m_wrapOwed = false;
    const int row = m_screen.CursorRow();
    const int col = m_screen.CursorCol();
    const int mode = m_paramCount > 0 ? m_params[0] : 0;
    switch (final) {
    case 'm':
        SelectGraphics();
        break;
    case 'H':
    case 'f':
        m_screen.SetCursor(Param(0, 1) - 1, Param(1, 1) - 1);
        break;
    case 'A':
        m_screen.SetCursor(row - Param(0, 1), col);
        break;
    case 'B':
        m_screen.SetCursor(row + Param(0, 1), col);
        break;
    case 'C':
        m_screen.SetCursor(row, col + Param(0, 1));
        break;
    case 'D':
        m_screen.SetCursor(row, col - Param(0, 1));
        break;
    case 'J':
        if (mode == 0) {
            m_screen.FillToEnd(row, col, Blank());
        } else if (mode == 1) {
            m_screen.FillFromStart(row, col, Blank());
        } else if (mode == 2) {
            m_screen.FillRows(0, m_screen.Rows(), Blank());
            m_screen.SetCursor(0, 0);
        }
        break;
    case 'K':
        if (mode == 0)
            m_screen.Fill(row, col, m_screen.Columns(), Blank());
        else if (mode == 1)
            m_screen.Fill(row, 0, col + 1, Blank());
        else if (mode == 2)
            m_screen.Fill(row, 0, m_screen.Columns(), Blank());
        break;
    default:
        break;
    }
}

void Teletype::SelectGraphics()
{
    uint8_t attr = m_screen.TextAttr();
    int count = std::max(m_paramCount, 1);
    for (int i = 0; i < count; ++i) {
        int v = i < m_paramCount ? m_params[i] : 0;
        if (v == 0)
            attr = 0x07;
        else if (v == 1)
            attr |= kAttrIntensity;
        else if (v >= 30 && v <= 37)
            attr = static_cast<uint8_t>((attr & 0xF8) | kAnsiToAttr[v - 30]);
        else if (v >= 40 && v <= 47)
            attr = static_cast<uint8_t>((attr & 0x8F) | kAnsiToAttr[v - 40] << 4);
    }
    m_screen.SetTextAttr(attr);
}

} // namespace yax
