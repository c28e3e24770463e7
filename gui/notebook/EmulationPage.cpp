// The Emulation page: the terminal type and its keyboard and logging switches.
#include "gui/notebook/PageBuilders.h"
#include "gui/notebook/PageControls.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace yax::gui {

QWidget* BuildEmulationPage(QWidget* parent)
{
    QWidget* page = MakePage(20005, parent);

    QGroupBox* emulation = MakeGroup("Emulation");
    auto* box = new QVBoxLayout(emulation);
    // The three emulation radios share the group made for the page, followed by 8 pixels of space
    // before the switches.
    AddRadios(box, MakeRadioGroup(page), {{20232, "VT102"}, {20231, "ANSI"}, {20233, "TTY"}});
    box->addSpacing(8);
    AddChecks(box, {{20416, "Swap DEL and Backspace key"}, {20429, "Discard control codes from log"},
                    {20443, "Disable VT100 keypad"}});

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(emulation);
    // The stretch keeps the group at the top of the page.
    layout->addStretch();
    return page;
}

} // namespace yax::gui
