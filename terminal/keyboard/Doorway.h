// Doorway mode: with the ScrollLockMode option at 2 and the program's Scroll Lock on,
// every keystroke goes to the host as a PC program reads it (characters as they are,
// other keys as NUL and their extended code) and none reaches the accelerators, the
// macros or the menu, so that door programs on mailboxes can be driven fully.
#pragma once

#include "terminal/keyboard/KeyEvent.h"

#include <string>

namespace yax {

bool DoorwayActive();
// What the keystroke sends in Doorway mode.
std::string DoorwayBytes(const KeyEvent& key);
// In Doorway mode sends those bytes and consumes the keystroke (also one that sends
// nothing); otherwise returns false.
bool DoorwayKey(const KeyEvent& key);

} // namespace yax
