// The settings notebook "Options Setting": eleven pages in tabs over the options record,
// with OK, Cancel and Help. Pages are built when first shown, the Safety and Macros pages
// only after the password check. OK reads every page that was shown back into the
// record, converts the values shown in another form and warns about a high bit rate
// without RTS/CTS; Cancel leaves the record as it was.
#pragma once

#include "gui/notebook/QtDialogControls.h"
#include "options/binding/NotebookBinding.h"
#include "options/binding/NotebookPages.h"

#include <QDialog>

#include <memory>
#include <vector>

class QPushButton;
class QTabWidget;

namespace yax::gui {

class NotebookDialog : public QDialog {
    Q_OBJECT
public:
    // startPage: a page dialog id (20001..20011), 0 for the first page. Binds the record
    // and shows the start page's tab.
    NotebookDialog(QWidget* parent, int startPage);
    ~NotebookDialog() override;

    QTabWidget* Tabs() const { return m_tabs; }
    QPushButton* HelpButton() const { return m_help; }
    // The page widget of a dialog id, nullptr while it is not built.
    QWidget* Page(int dialogId) const;
    // The controls of a built page by control id, nullptr while it is not built.
    QtDialogControls* PageControls(int dialogId) const;
    // Brings the page of a dialog id to the top (building it when first shown).
    void TurnTo(int dialogId);
    // The dialog id of the page on top.
    int CurrentPage() const;

    // Destroys the pages, each reading its controls back when OK ended the notebook, and
    // then converts and warns. Returns the result: non-zero for OK. Runs once.
    int Finish();

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct PageSlot {
        const NotebookPage* Page = nullptr;
        QWidget* Holder = nullptr;
        QWidget* Widget = nullptr;
        std::unique_ptr<QtDialogControls> Controls;
        bool Refused = false;
    };

    void LoadPage(int index);
    void ShowHelp();

    NotebookTemps m_temps;
    QTabWidget* m_tabs;
    QPushButton* m_help;
    std::vector<PageSlot> m_pages;
    std::unique_ptr<QtDialogControls> m_frame;
    bool m_finished = false;
    int m_result = 0;
};

// The notebook run modally at a page (0 = the first); the result is non-zero when "OK"
// ended it and the record was updated.
int SettingsNotebook(QWidget* parent, int startPage);
bool RunSettingsNotebook(QWidget* parent, int page);

} // namespace yax::gui
