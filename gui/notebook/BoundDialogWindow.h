// A modal bound dialog in Qt: the content built for a dialog id, whose push buttons
// named by number end it through BoundDialogProc, filled when it is made and read back
// when it goes away after a confirmation. Esc and the close button count as Cancel.
#pragma once

#include "gui/notebook/QtDialogControls.h"

#include <QDialog>

namespace yax::gui {

class BoundDialogWindow : public QDialog {
    Q_OBJECT
public:
    // Takes content (its layout already built) into the dialog and starts it.
    BoundDialogWindow(int dialogId, QWidget* content, QWidget* owner);
    ~BoundDialogWindow() override;

    QtDialogControls& Controls() { return m_controls; }
    // The destroy step: reads the controls back when the dialog was confirmed. Runs once;
    // the destructor runs it when nobody did.
    void Destroy();

    void reject() override;

private:
    QtDialogControls m_controls;
    bool m_destroyed = false;
};

} // namespace yax::gui
