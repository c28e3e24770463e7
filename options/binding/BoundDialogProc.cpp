// The life of a bound dialog: filled at the start, ended by its buttons, read back when
// it goes away after a confirmation.
#include "options/binding/BoundDialogProc.h"

#include "options/binding/Bindings.h"

namespace yax {

namespace {
BoundDialogHost* host = nullptr;
}

void BoundDialogProc(DialogControls& dialog, DialogEvent event, int command)
{
    switch (event) {
    case DialogEvent::Start:
        BindToDialog(dialog);
        if (!dialog.IsNotebookPage()) {
            // A dialog that goes away without a button must not inherit the
            // confirmation of the dialog before it.
            Confirmed = false;
            dialog.CenterOverOwner();
        }
        break;
    case DialogEvent::Command:
        if (dialog.IsNotebookPage())
            break;
        if (command == kDidCancel) {
            Confirmed = false;
            dialog.EndDialog(0);
        } else {
            Confirmed = true;
            dialog.EndDialog(command);
        }
        break;
    case DialogEvent::Destroy:
        if (Confirmed)
            BindFromDialog(dialog);
        break;
    }
}

void InstallBoundDialogHost(BoundDialogHost* newHost) { host = newHost; }

int RunBoundDialog(int dialogId)
{
    if (!host) {
        Confirmed = false;
        return 0;
    }
    return host->RunModal(dialogId);
}

} // namespace yax
