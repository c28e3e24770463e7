// The sorting of the terminal window's keystrokes. Each keystroke is traced when the
// debug switch asks for it, speeds up the receive poll, is offered to Doorway mode and
// the VT102 keypad, and then becomes a typed character, a function key (macro), a
// virtual key or an Alt key, in that order of rules. The accelerator hold-back keeps
// function keys (and in Doorway mode every key) away from the menu's accelerator keys
// while the terminal window has the keyboard focus.
#pragma once

#include "terminal/keyboard/KeyEvent.h"

namespace yax {

// Whether the accelerator keys must not see the keystroke; asked only while the
// terminal window has the keyboard focus.
bool HoldBackFromAccelerators(const KeyEvent& key);

// Handles one keystroke of the terminal window. Returns whether it was handled; a
// keystroke not handled gets the window system's default processing.
bool SortKey(const KeyEvent& key);

} // namespace yax
