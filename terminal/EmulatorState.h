// The state of the ANSI/VT102 emulator: cursor save area, colours and SGR flags,
// scrolling region, modes, character sets and LEDs. The keyboard reads the cursor-key
// and keypad modes from it; the view reads nothing (it paints the cell screen).
#pragma once

#include <cstdint>

namespace yax {

// Values of the Emulation option.
constexpr int kEmulationAnsi = 1;
constexpr int kEmulationVt102 = 2;
constexpr int kEmulationTty = 3;

// AttrFlags bits.
constexpr int kFlagBold = 0x02;
constexpr int kFlagUnderline = 0x10;
constexpr int kFlagBlink = 0x20;
constexpr int kFlagReverse = 0x80;

// Leds: bits 0-3 are L1-L4; this bit means all off (and the host drives the lamps).
constexpr int kLedsOff = 0x100;

struct EmulatorState {
    int SavedCol = 0;
    int SavedRow = 0;
    // Colours as ANSI SGR codes: background 40-47, foreground 30-37. FgBright says
    // that the foreground is one of the intense colours (a configured index above 7,
    // or SGR 90-97); bold adds intensity too.
    int CurBg = 40;
    int CurFg = 37;
    bool FgBright = false;
    int SavedBg = 40;
    int SavedFg = 37;
    bool SavedBright = false;
    int AttrFlags = 0;
    int SavedFlags = 0;
    bool BrightBeforeReverse = false;  // FgBright of the colours that reverse video swapped
    bool Concealed = false;  // SGR 8: the text takes the background's colour, bold or not
    int ScrTop = 0;
    int ScrBottom = 0;
    bool AutoWrap = true;
    bool OriginMode = false;
    bool InsertMode = false;
    bool NewlineMode = false;
    bool CursorKeyMode = false;
    bool KeypadMode = false;
    bool G0LineDraw = false;
    bool G1LineDraw = false;
    bool ShiftG1 = false;
    bool LineDrawActive = false;
    int Leds = kLedsOff;
    // Attribute of the cells the emulator fills itself (scrolled-in lines, erased cells).
    uint8_t CurAttr = 0x07;
};

} // namespace yax
