// The Macros page: the texts of F5 to F12 and Shift+F1 to Shift+F12. F1 to F4 are the
// terminal's PF keys and show that instead of an entry.
#include "gui/notebook/PageBuilders.h"
#include "gui/notebook/PageControls.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <string>

namespace yax::gui {

namespace {
constexpr const char* kPfKeys[4] = {"[PF1] / [HELP]", "[PF2]", "[PF3]", "[PF4]"};
constexpr int kFirstPlainEntry = 20944;  // F5
constexpr int kFirstShiftEntry = 20952;  // Shift+F1
} // namespace

QWidget* BuildMacrosPage(QWidget* parent)
{
    QWidget* page = MakePage(20008, parent);
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(2);
    for (int row = 0; row < 12; ++row) {
        std::string key = "F" + std::to_string(row + 1);
        std::string shiftKey = "Shift-" + key;
        if (row < 4) {
            grid->addWidget(MakeLabel(key.c_str()), row, 0);
            grid->addWidget(MakeLabel(kPfKeys[row]), row, 1);
        } else {
            QLineEdit* entry = MakeEntry(kFirstPlainEntry + row - 4);
            grid->addWidget(MakeLabel(key.c_str(), entry), row, 0);
            grid->addWidget(entry, row, 1);
        }
        QLineEdit* shifted = MakeEntry(kFirstShiftEntry + row);
        grid->addWidget(MakeLabel(shiftKey.c_str(), shifted), row, 2);
        grid->addWidget(shifted, row, 3);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

} // namespace yax::gui
