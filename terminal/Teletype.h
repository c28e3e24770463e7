// The raw teletype writer (conputs): writes text at the screen's cursor without any
// emulation and without the capture. It handles CR, LF, BS, BEL and TAB, wraps at the
// right edge (the wrap of a character written into the last column is owed until the
// next character, so a full line followed by CR LF breaks once), scrolls the whole
// screen at the last row, and interprets the small ANSI subset that texts of the
// program rely on: SGR 0, 1, 30-37 and 40-47, erase display and line, cursor position
// and cursor moves. Every other control byte is shown as its glyph.
#pragma once

#include "terminal/CellScreen.h"
#include "terminal/TerminalClient.h"

namespace yax {

class Teletype {
public:
    Teletype(CellScreen& screen, TerminalClient& client);

    // len -1: up to the terminating NUL.
    void Write(const char* text, int len);

private:
    static constexpr int kMaxParams = 16;
    enum class State { Text, Escape, Sequence };

    void Control(uint8_t ch);
    void Glyphs(const uint8_t* text, int n);
    void LineFeed();
    void Execute(uint8_t final);
    void SelectGraphics();
    int Param(int i, int absent) const;
    Cell Blank() const { return MakeCell(' ', m_screen.TextAttr()); }

    CellScreen& m_screen;
    TerminalClient& m_client;
    State m_state = State::Text;
    int m_params[kMaxParams] = {};
    int m_paramCount = 0;
    bool m_wrapOwed = false;
};

} // namespace yax
