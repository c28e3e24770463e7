// Keystrokes for the keyboard tests, built as the terminal window builds them.
#pragma once

#include "terminal/keyboard/KeyEvent.h"
#include "terminal/keyboard/PcKeyCodes.h"

namespace yax::test {

inline KeyEvent Typed(int c)
{
    KeyEvent k;
    k.Char = static_cast<uint16_t>(c);
    k.Scan = PcScanOfAscii(c);
    return k;
}

inline KeyEvent Virtual(int vk, int c = 0)
{
    KeyEvent k;
    k.Vk = vk;
    k.Char = static_cast<uint16_t>(c);
    k.Scan = PcScanOfVirtualKey(vk);
    return k;
}

// A key of the numeric keypad by position: with the program's NumLock on it types c,
// off it is the virtual key vk (or nothing but its position).
inline KeyEvent Pad(uint8_t scan, int c, int vk = 0)
{
    KeyEvent k;
    k.Scan = scan;
    k.Char = static_cast<uint16_t>(c);
    k.Vk = vk;
    return k;
}

inline KeyEvent Enter() { return Virtual(kVkNewline, '\r'); }
inline KeyEvent Backspace() { return Virtual(kVkBackspace, '\b'); }
inline KeyEvent Esc() { return Virtual(kVkEsc, 0x1B); }
inline KeyEvent F(int n) { return Virtual(kVkF1 + n - 1); }

inline KeyEvent Shift(KeyEvent k) { k.Shift = true; return k; }
inline KeyEvent Ctrl(KeyEvent k) { k.Ctrl = true; return k; }
inline KeyEvent Alt(KeyEvent k) { k.Alt = true; return k; }
inline KeyEvent Up(KeyEvent k)
{
    k.KeyUp = true;
    k.Char = 0;
    return k;
}

} // namespace yax::test
