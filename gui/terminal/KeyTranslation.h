// Qt's key events as the terminal's keystrokes: the character in the screen's code
// page, the virtual key, the PC scan code of the key's position, Shift/Ctrl/Alt and
// key-up. The numeric keypad is recognised by position; whether its keys type digits
// or move the cursor follows the program's own NumLock, not the desktop's.
#pragma once

#include "terminal/keyboard/KeyEvent.h"

class QKeyEvent;

namespace yax {
class CodePageMap;
}

namespace yax::gui {

KeyEvent TranslateKey(const QKeyEvent& event, const CodePageMap& codePage, bool numLock);

} // namespace yax::gui
