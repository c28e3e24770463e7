// What the binding layer needs of a dialog window: the state of its controls by control
// id, whether it is a notebook page, and how to centre and end it. The program's Qt
// dialogs implement it over their widgets; a test can implement it over plain data and
// drive any bound dialog by control id.
#pragma once

#include <string>

namespace yax {

enum class ControlKind { Check, Radio, Entry, List };

class DialogControls {
public:
    virtual ~DialogControls() = default;

    // Whether the dialog itself has a control of that kind with that id (controls of
    // other notebook pages do not count).
    virtual bool HasControl(int id, ControlKind kind) const = 0;

    // Check boxes: 0 unticked, 1 ticked, 2 the third state of a three-state box. A
    // two-state box given 2 shows ticked.
    virtual int CheckState(int id) const = 0;
    virtual void SetCheckState(int id, int state) = 0;

    virtual bool RadioSelected(int id) const = 0;
    virtual void SelectRadio(int id) = 0;

    // Entry fields: the text, and the text with the most characters the field takes.
    virtual std::string EntryText(int id) const = 0;
    virtual void SetEntryText(int id, const std::string& text, int limit) = 0;

    // Lists and combination boxes: the selected item (-1 none) and an item's text.
    virtual int ListSelection(int id) const = 0;
    virtual std::string ListItemText(int id, int index) const = 0;

    // Window word 0: the dialog is a page of the settings notebook.
    virtual bool IsNotebookPage() const = 0;
    virtual void CenterOverOwner() = 0;
    // Ends a modal dialog with this result.
    virtual void EndDialog(int result) = 0;
};

} // namespace yax
