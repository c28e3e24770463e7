// Text that an input method or a compose sequence hands over at once (a dead key and
// its letter, a character picked from a candidate list) as the keystrokes that type it:
// one character keystroke per character, in the screen's code page. Characters the
// code page lacks type nothing.
#pragma once

#include "terminal/keyboard/KeyEvent.h"

#include <vector>

class QString;

namespace yax {
class CodePageMap;
}

namespace yax::gui {

std::vector<KeyEvent> CommittedKeys(const QString& text, const CodePageMap& codePage);

} // namespace yax::gui
