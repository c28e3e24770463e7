// Committed input-method text as keystrokes.
#include "gui/terminal/InputMethodKeys.h"

#include "capture/clipboard/CodePageMap.h"

#include <QList>
#include <QString>

namespace yax::gui {

std::vector<KeyEvent> CommittedKeys(const QString& text, const CodePageMap& codePage)
{
    std::vector<KeyEvent> keys;
    for (const uint c : text.toUcs4()) {
        const int b = codePage.FromUnicode(static_cast<char32_t>(c));
        // A byte 0 would be a NUL typed by accident; control characters of a commit
        // (a line end some methods add) are typed as they are.
        if (b <= 0)
            continue;
        KeyEvent k;
        k.Char = static_cast<uint16_t>(b);
        keys.push_back(k);
    }
    return keys;
}

} // namespace yax::gui
