// The terminal: the cell screen with the teletype writer and the emulator on it, and
// the text path into it. Write() is TermWrite: the scroll look-ahead, then the
// emulator for ANSI and VT102, or the teletype writer and the capture for TTY.
#pragma once

#include "terminal/CellScreen.h"
#include "terminal/Emulator.h"
#include "terminal/HexDump.h"
#include "terminal/TerminalClient.h"
#include "terminal/Teletype.h"

#include <string>

namespace yax {

class Terminal {
public:
    Terminal(int rows, int columns, TerminalClient& client);
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    CellScreen& Screen() { return m_screen; }
    const CellScreen& Screen() const { return m_screen; }
    const Emulator& Emu() const { return m_emu; }
    TerminalClient& Client() { return m_client; }

    // TermWrite: len -1 writes up to the terminating NUL.
    void Write(const char* text, int len);
    // conputs: raw text at the cursor, no emulation, no capture.
    void Conputs(const char* text, int len);
    // TermReset.
    void Reset() { m_emu.Reset(); }
    // HexDumpWrite: the bytes as a hex dump through Write(); len -2 restarts the dump
    // (the next byte begins a line, after CR LF LF).
    void HexDumpWrite(const char* bytes, int len);
    // The colour options bg (0-7) and fg (0-15) changed: every cell takes their
    // attribute, and the text written from now on takes their colours.
    void SetScreenColors(int bg, int fg);
    // The clear-screen command: clears and homes, sets the lamps to 0.
    void ClearScreen();

private:
    void ScrollLookAhead(const char* text, int len);

    TerminalClient& m_client;
    CellScreen m_screen;
    Teletype m_teletype;
    Emulator m_emu;
    HexDump m_hexDump;
    std::string m_hexText;
};

} // namespace yax
