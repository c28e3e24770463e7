// Qt's key events in the terminal window: keys become bytes on the line (characters,
// control keys, the cursor block, the keypad by position under the program's NumLock,
// the code page's letters, Doorway mode), and the accelerator keys of the main window
// see F-keys and Doorway keys only where they should.
#pragma once

#include <QObject>

namespace yax::test {

class KeysTest : public QObject {
    Q_OBJECT
private slots:
    void keysReachTheHost_data();
    void keysReachTheHost();
    void acceleratorsHeldBack_data();
    void acceleratorsHeldBack();
    void tabStaysInTheTerminal();
    void deadKeysAndInputMethods();
};

} // namespace yax::test
