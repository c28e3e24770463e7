// The Qt frame of a bound dialog.
#include "gui/notebook/BoundDialogWindow.h"

#include "options/binding/BoundDialogProc.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace yax::gui {

BoundDialogWindow::BoundDialogWindow(int dialogId, QWidget* content, QWidget* owner)
    : QDialog(owner), m_controls(this, false, [this](int result) { QDialog::done(result); })
{
    setObjectName(QString::number(dialogId));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // Only push buttons whose object name parses as an integer send a Command with that id. Start
    // runs after they are connected.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        bool numbered = false;
        int id = button->objectName().toInt(&numbered);
        if (numbered)
            connect(button, &QPushButton::clicked, this,
                    [this, id] { BoundDialogProc(m_controls, DialogEvent::Command, id); });
    }
    BoundDialogProc(m_controls, DialogEvent::Start);
}

// Destroy runs at most once, so an earlier explicit call is not repeated here.
BoundDialogWindow::~BoundDialogWindow() { Destroy(); }

void BoundDialogWindow::Destroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    BoundDialogProc(m_controls, DialogEvent::Destroy);
}

// Esc and the close button become a Cancel command, and BoundDialogProc decides whether the dialog
// ends.
void BoundDialogWindow::reject() { BoundDialogProc(m_controls, DialogEvent::Command, kDidCancel); }

} // namespace yax::gui
