// The dialog procedure shared by every bound dialog and every page of the settings
// notebook, and the modal run of a bound dialog. The window system delivers the three
// events that matter (start, a button, destroy) to BoundDialogProc; building and
// showing a dialog by its id is the job of the installed BoundDialogHost.
#pragma once

#include "options/binding/DialogControls.h"

namespace yax {

constexpr int kDidOk = 1;
constexpr int kDidCancel = 2;

enum class DialogEvent { Start, Command, Destroy };

// Start: fill the bound controls; a dialog that is not a notebook page is centred over
// its owner and clears Confirmed. Command (command = the button's id): ignored on a notebook page; Cancel
// ends the dialog with 0 and clears Confirmed, every other button ends it with its own
// id and sets Confirmed. Destroy: read the bound controls back when Confirmed is set.
void BoundDialogProc(DialogControls& dialog, DialogEvent event, int command = 0);

// Builds the dialog of a resource id, runs it modally owned by the main frame, passing
// its events to BoundDialogProc, and returns the id of the button that ended it.
class BoundDialogHost {
public:
    virtual ~BoundDialogHost() = default;
    virtual int RunModal(int dialogId) = 0;
};

void InstallBoundDialogHost(BoundDialogHost* host);

// A modal bound dialog: the result is the id of the button that ended it, 0 for Cancel
// (also when no dialog can be shown).
int RunBoundDialog(int dialogId);

} // namespace yax
