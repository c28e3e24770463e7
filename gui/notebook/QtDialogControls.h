// The binding layer's view of a Qt dialog or notebook page: controls are the widgets
// whose objectName is their control number ("20413"). A widget marked as the root of a
// bound dialog or page hides its controls from every other root, so the notebook frame
// and each page see only their own controls.
#pragma once

#include "options/binding/DialogControls.h"

#include <QWidget>

#include <functional>

namespace yax::gui {

// Marks w as the root of a bound dialog or page.
void MarkBoundRoot(QWidget* w);
// The control with this number below root, not counting those of other roots inside it.
QWidget* FindControl(const QWidget* root, int id);

// Texts cross between the record and the widgets as Latin-1, one character per byte, so
// that every byte of a field survives the round trip (list lines, labels).
QString FieldToQt(const std::string& text);
std::string FieldFromQt(const QString& text);

// Entry texts are stored so that they mean the same when they are used: texts sent to
// the line (modem strings, macros) in the screen's code page, as typed keys are;
// everything else (paths, programs, the password) in UTF-8, the encoding of the file
// system and of the password prompt. A stored text that is no UTF-8 (a file of an
// older version) shows as Latin-1. At most limit bytes come back, never half a
// character.
QString EntryToQt(int id, const std::string& text);
std::string EntryFromQt(int id, const QString& text, int limit);

class QtDialogControls : public DialogControls {
public:
    // end ends a modal dialog; a page has none.
    QtDialogControls(QWidget* root, bool notebookPage, std::function<void(int)> end = {});

    QWidget* Root() const { return m_root; }

    bool HasControl(int id, ControlKind kind) const override;
    int CheckState(int id) const override;
    void SetCheckState(int id, int state) override;
    bool RadioSelected(int id) const override;
    void SelectRadio(int id) override;
    std::string EntryText(int id) const override;
    void SetEntryText(int id, const std::string& text, int limit) override;
    int ListSelection(int id) const override;
    std::string ListItemText(int id, int index) const override;
    bool IsNotebookPage() const override { return m_page; }
    void CenterOverOwner() override;
    void EndDialog(int result) override;

private:
    template <class T>
    T* Control(int id) const;

    QWidget* m_root;
    bool m_page;
    std::function<void(int)> m_end;
};

} // namespace yax::gui
