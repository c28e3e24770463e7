// Virtual keys that reach the terminal: Enter and Ctrl+Enter, Esc, Delete, the cursor
// keys (in the VT102 application cursor mode when the host asked for it), PgUp, PgDn
// and Ctrl+PgUp as the upload, download and ASCII-send commands, Scroll Lock as the
// chat-field switch, and Alt+C.
#pragma once

#include <string>

namespace yax {

// The bytes of a cursor key (End, Home, Left, Up, Right, Down): ESC, then "O" in VT102
// when the host set both the cursor-key and the keypad application modes, else "[",
// then the key's letter.
std::string CursorKeyBytes(int vk);
void CursorKeySend(int vk);

// A virtual key with its flag bits (kKcShift, kKcCtrl...).
void VirtualKey(int vk, int flags);
// Alt with a lower-case letter or "/" that no accelerator took.
void AltKey(int c);

} // namespace yax
