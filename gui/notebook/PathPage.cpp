// The Path page: the program's folders in one column, its programs and files in the
// other.
#include "gui/notebook/PageBuilders.h"
#include "gui/notebook/PageControls.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <iterator>

namespace yax::gui {

namespace {
struct PathRow {
    const char* Label;
    int Id;
};
constexpr PathRow kFolders[] = {
    {"Download", 20915}, {"Upload", 20916},   {"Logging", 20919},    {"Scripts", 20918},
    {"Options", 20917},  {"Mail Dl.", 20924}, {"Ascii Upl.", 20923},
};
constexpr PathRow kPrograms[] = {{"Editor", 20920}, {"Shell", 20922}, {"Call Log", 20921}, {"Printer", 20925}};
} // namespace

QWidget* BuildPathPage(QWidget* parent)
{
    QWidget* page = MakePage(20006, parent);
    auto* grid = new QGridLayout(page);
    int row = 0;
    for (const PathRow& r : kFolders) {
        QLineEdit* entry = MakeEntry(r.Id);
        grid->addWidget(MakeLabel(r.Label, entry), row, 0);
        grid->addWidget(entry, row++, 1);
    }
    row = 0;
    for (const PathRow& r : kPrograms) {
        QLineEdit* entry = MakeEntry(r.Id);
        grid->addWidget(MakeLabel(r.Label, entry), row, 2);
        grid->addWidget(entry, row++, 3);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(static_cast<int>(std::size(kFolders)), 1);
    return page;
}

} // namespace yax::gui
