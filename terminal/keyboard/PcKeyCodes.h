// The PC's key numbers: the scan code of each key position on the standard (US)
// keyboard, and the extended key codes that PC programs read for keys without a
// character (function keys, cursor block, Alt with a letter), as door programs on
// mailboxes expect them.
#pragma once

#include "terminal/keyboard/KeyEvent.h"

#include <cstdint>

namespace yax {

// The scan code of the key that types the ASCII character c (either case of a letter,
// with or without Shift); 0 for none.
uint8_t PcScanOfAscii(int c);
// The scan code of a virtual key outside the numeric keypad; 0 for none.
uint8_t PcScanOfVirtualKey(int vk);
// The extended code of the keystroke: the second byte a PC program reads after a NUL;
// 0 when the keystroke has none.
uint8_t PcExtendedCode(const KeyEvent& key);

} // namespace yax
