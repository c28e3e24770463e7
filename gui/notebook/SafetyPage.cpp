// The Safety page: the questions before irreversible steps, the high-speed warning,
// saving at the end, the macro lock and the password that guards this page.
#include "gui/notebook/PageBuilders.h"
#include "gui/notebook/PageControls.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace yax::gui {

QWidget* BuildSafetyPage(QWidget* parent)
{
    QWidget* page = MakePage(20007, parent);

    QGroupBox* ask = MakeGroup("Ask 'Are you sure?' before ...");
    AddChecks(new QVBoxLayout(ask), {{20423, "... clearing capture"}, {20440, "... hangup"},
                                     {20441, "... deleting phonebook entries"}, {20424, "... ending program"}});

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(ask);
    AddChecks(layout, {{20447, "Warning if high speed without RTS/CTS"}, {20421, "Save options at end of program"},
                       {20412, "Macro Keys locked (unusable)"}});
    layout->addLayout(MakeEntryRow("Password", 20913, 10));
    layout->addStretch();
    // The password's text stays unreadable.
    page->findChild<QLineEdit*>("20913")->setEchoMode(QLineEdit::Password);
    return page;
}

} // namespace yax::gui
