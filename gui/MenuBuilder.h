// Turns the menu bar and accelerator table data into Qt menus, actions and key
// sequences.
#pragma once

#include "resources/MenuTable.h"

#include <QKeySequence>
#include <QMap>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

namespace yax::gui {

// A menu text in Qt's form: "~" marks the mnemonic as "&" does, a literal "&" doubles.
// The key text after the tab stays; a menu shows it at the right of the item.
QString QtMenuText(const char* text);

// The key sequence of an accelerator. An upper-case letter is the letter with Shift.
QKeySequence AcceleratorKeys(const Accelerator& accel);

// Fills the menu bar from the table. Returns the actions of the items by command id;
// each menu's object name is its id, each action's data its command id.
QMap<int, QAction*> BuildMenuBar(QMenuBar* bar);

} // namespace yax::gui
