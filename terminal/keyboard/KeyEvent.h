// A keystroke as the terminal's key handling sees it, apart from any window system:
// the character it types in the screen's code page, its virtual key, the PC scan code
// of its key position, the Shift/Ctrl/Alt state and whether the key went up. The flag
// bits and virtual-key numbers are the ones the key handling, the key-code tables and
// the keyboard trace (debug switch 8) have always used.
#pragma once

#include <cstdint>
#include <string>

namespace yax {

// Flag bits of a keyboard message.
constexpr int kKcChar = 0x01;
constexpr int kKcVirtualKey = 0x02;
constexpr int kKcScanCode = 0x04;
constexpr int kKcShift = 0x08;
constexpr int kKcCtrl = 0x10;
constexpr int kKcAlt = 0x20;
constexpr int kKcKeyUp = 0x40;

// Virtual keys.
constexpr int kVkBreak = 0x04;
constexpr int kVkBackspace = 0x05;
constexpr int kVkTab = 0x06;
constexpr int kVkBacktab = 0x07;
constexpr int kVkNewline = 0x08;
constexpr int kVkShift = 0x09;
constexpr int kVkCtrl = 0x0A;
constexpr int kVkAlt = 0x0B;
constexpr int kVkAltGraf = 0x0C;
constexpr int kVkPause = 0x0D;
constexpr int kVkCapsLock = 0x0E;
constexpr int kVkEsc = 0x0F;
constexpr int kVkSpace = 0x10;
constexpr int kVkPageUp = 0x11;
constexpr int kVkPageDown = 0x12;
constexpr int kVkEnd = 0x13;
constexpr int kVkHome = 0x14;
constexpr int kVkLeft = 0x15;
constexpr int kVkUp = 0x16;
constexpr int kVkRight = 0x17;
constexpr int kVkDown = 0x18;
constexpr int kVkPrintScreen = 0x19;
constexpr int kVkInsert = 0x1A;
constexpr int kVkDelete = 0x1B;
constexpr int kVkScrollLock = 0x1C;
constexpr int kVkNumLock = 0x1D;
constexpr int kVkEnter = 0x1E;
constexpr int kVkSysRq = 0x1F;
constexpr int kVkF1 = 0x20;
constexpr int kVkF12 = 0x2B;

// PC scan codes the key handling looks at by position.
constexpr uint8_t kScanF1 = 0x3B;
constexpr uint8_t kScanF4 = 0x3E;
constexpr uint8_t kScanPad7 = 0x47;      // first key of the numeric keypad block
constexpr uint8_t kScanPadPoint = 0x53;  // last key of that block
constexpr uint8_t kScanPadEnter = 0x5A;
constexpr uint8_t kScanPadSlash = 0x5C;
constexpr uint8_t kScanPadStar = 0x37;

struct KeyEvent {
    uint16_t Char = 0;   // the character typed, in the screen's code page; 0 for none
    int Vk = 0;          // the virtual key; 0 for none
    uint8_t Scan = 0;    // PC scan code of the key's position; 0 for none
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    bool KeyUp = false;
    uint8_t Repeat = 1;
};

// The flag bits of the keystroke.
int KeyFlags(const KeyEvent& key);
bool IsFunctionKey(int vk);
// The keyboard trace line: flags, scan code and repeat count, character, virtual key.
std::string KeyTraceLine(const KeyEvent& key);

} // namespace yax
