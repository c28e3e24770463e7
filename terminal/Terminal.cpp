// The text path into the terminal.
#include "terminal/Terminal.h"

#include "options/Options.h"
#include "terminal/Colors.h"
#include "terminal/ScrollLookAhead.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace yax {

Terminal::Terminal(int rows, int columns, TerminalClient& client)
    : m_client(client), m_screen(rows, columns), m_teletype(m_screen, client), m_emu(m_screen, client)
{
}

// A negative len means up to the terminating NUL. In TTY emulation the teletype writer draws the
// text and the same bytes go to the capture; otherwise the optional scroll look-ahead runs first
// and the emulator takes the bytes.
void Terminal::Write(const char* text, int len)
{
    if (len < 0)
        len = static_cast<int>(std::strlen(text));
    if (Opt.Emulation == kEmulationTty) {
        m_teletype.Write(text, len);
        m_client.Capture(text, len);
        return;
    }
    if (Opt.Scrolling != 0)
        ScrollLookAhead(text, len);
    m_emu.Feed(text, len);
}

void Terminal::Conputs(const char* text, int len)
{
    m_teletype.Write(text, len);
}

// Scrolls ahead of time by the counted line feeds so the emulator's own line feeds then only move
// the cursor. With 25 rows (last 24) and 5 counted lines, the screen scrolls 5 and the cursor goes
// to row 19. Reverse video or a background other than the ColorBackground option's colour also
// rules it out.
void Terminal::ScrollLookAhead(const char* text, int len)
{
    const EmulatorState& s = m_emu.State();
    const int last = m_screen.Rows() - 1;
    // Only where every counted line feed would scroll the whole screen: cursor on the
    // last row, no region, and no sequence left half-collected by the previous text.
    if ((s.AttrFlags & kFlagReverse) != 0 || s.CurBg != 40 + (Opt.ColorBackground & 7) ||
        m_screen.CursorRow() != last || m_emu.PrinterOpen() || m_emu.Collecting() ||
        s.ScrTop != 0 || s.ScrBottom != last)
        return;
    int lines = LookAheadLines(reinterpret_cast<const uint8_t*>(text), len);
    // One counted line is left to the emulator's normal scrolling.
    if (lines < 2)
        return;
    // Never more than the rows above the last one.
    lines = std::min(lines, last);
    m_screen.ScrollUp(0, last, lines, m_emu.BlankCell());
    m_screen.SetCursor(last - lines, m_screen.CursorCol());
}

void Terminal::HexDumpWrite(const char* bytes, int len)
{
    // The -2 restart writes CR LF LF, so the next dump line starts after a blank line.
    if (len == -2) {
        m_hexDump.Restart();
        Write("\r\n\n", 3);
        return;
    }
    m_hexText.clear();
    // Other negative lengths format nothing.
    m_hexDump.Format(reinterpret_cast<const uint8_t*>(bytes), std::max(len, 0), m_hexText);
    Write(m_hexText.data(), static_cast<int>(m_hexText.size()));
}

void Terminal::SetScreenColors(int bg, int fg)
{
    m_screen.SetAllAttr(IndexAttr(bg, fg));
    // The emulator takes SGR 0 through Write.
    if (Opt.Emulation != kEmulationTty) {
        Write("\x1b[0m", 4);
        return;
    }
    // The teletype knows only SGR 0, 1, 30-37 and 40-47, so the colours are given explicitly; a
    // foreground above 7 adds bold.
    char sgr[32];
    std::snprintf(sgr, sizeof sgr, "\x1b[0;%d;%dm", 40 + (bg & 7), 30 + (fg & 7));
    Conputs(sgr, -1);
    if (fg > 7)
        Conputs("\x1b[1m", 4);
}

void Terminal::ClearScreen()
{
    // Goes through Write, so in TTY emulation the sequence also reaches the capture.
    Write("\x1b[2J\x1b[H", 7);
    m_client.SetLamps(0);
    m_client.RefreshStatus();
}

} // namespace yax
