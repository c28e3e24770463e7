// The button row of the program's small dialogs: centred buttons named by their control
// ids, so that tests and help can find them.
#pragma once

#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace yax::gui {

// A centred row at the bottom of layout; buttons are added between its stretches.
QHBoxLayout* AddButtonRow(QBoxLayout* layout);
// A button in the row, its object name the control id.
QPushButton* AddButton(QHBoxLayout* row, QWidget* dialog, const QString& text, const QString& id,
                       bool isDefault = false);

} // namespace yax::gui
