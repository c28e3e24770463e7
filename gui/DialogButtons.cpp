// Button rows of dialogs.
#include "gui/DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace yax::gui {

QHBoxLayout* AddButtonRow(QBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addStretch();
    layout->addLayout(row);
    return row;
}

QPushButton* AddButton(QHBoxLayout* row, QWidget* dialog, const QString& text, const QString& id, bool isDefault)
{
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(id);
    button->setAutoDefault(false);
    button->setDefault(isDefault);
    row->insertWidget(row->count() - 1, button);
    return button;
}

} // namespace yax::gui
