// The VT102 keypad: F1-F4 as the PF keys, the numeric keypad as the VT100 application
// keypad while the program's NumLock is off (the host's ESC = switches it off, ESC >
// on), and Backspace and Delete with their bytes exchanged when SwapDelBs is set.
#pragma once

#include "terminal/keyboard/KeyEvent.h"

#include <string>

namespace yax {

// What the keystroke sends by the keypad rules; nothing when they do not take it.
// Only for VT102 emulation and keystrokes without Shift, Ctrl, Alt and key-up.
std::string KeypadBytes(const KeyEvent& key);

// Sends those bytes; returns whether the keypad rules took the keystroke.
bool KeypadKey(const KeyEvent& key);

} // namespace yax
