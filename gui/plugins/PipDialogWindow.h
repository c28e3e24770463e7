// The "Plug In DLLs" dialog window over the core's dialog logic.
#pragma once

#include "plugins/host/PipDialog.h"

class QWidget;

namespace yax::gui {

// Runs the dialog modally over owner (centred on it) until Cancel or the close box.
void RunPipDialogWindow(QWidget* owner, PipDialogModel& model);

// The window the program installs for command 8094.
class QtPipDialogWindow : public PipDialogWindow {
public:
    explicit QtPipDialogWindow(QWidget* owner) : m_owner(owner) {}
    void Run(PipDialogModel& model) override { RunPipDialogWindow(m_owner, model); }

private:
    QWidget* m_owner;
};

} // namespace yax::gui
