// Flags and the trace line of a keystroke.
#include "terminal/keyboard/KeyEvent.h"

#include <cstdio>

namespace yax {

// Each nonzero field sets its bit: a shifted "A" with character, scan code and Shift gives
// 0x01|0x04|0x08 = 0x0D.
int KeyFlags(const KeyEvent& key)
{
    int flags = 0;
    if (key.Char)
        flags |= kKcChar;
    if (key.Vk)
        flags |= kKcVirtualKey;
    if (key.Scan)
        flags |= kKcScanCode;
    if (key.Shift)
        flags |= kKcShift;
    if (key.Ctrl)
        flags |= kKcCtrl;
    if (key.Alt)
        flags |= kKcAlt;
    if (key.KeyUp)
        flags |= kKcKeyUp;
    return flags;
}

bool IsFunctionKey(int vk) { return vk >= kVkF1 && vk <= kVkF12; }

std::string KeyTraceLine(const KeyEvent& key)
{
    char line[80];
    // The scan code fills the high byte and the repeat count the low byte: scan 0x1E repeated once
    // prints 1e01.
    std::snprintf(line, sizeof line, "flags=%04x scan/rep=%04x  char=%04x virtual=%04x\r\n",
                  KeyFlags(key), key.Scan << 8 | key.Repeat, key.Char, key.Vk);
    return line;
}

} // namespace yax
