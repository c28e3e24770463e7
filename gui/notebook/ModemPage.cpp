// The Modem page: the initialisation, dialling, escape and hang-up strings.
#include "gui/notebook/PageBuilders.h"
#include "gui/notebook/PageControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace yax::gui {

namespace {
// Two labelled entries side by side on one row of the grid.
void AddEntryPair(QGridLayout* grid, int row, Labelled left, Labelled right)
{
    int column = 0;
    for (Labelled e : {left, right}) {
        QLineEdit* entry = MakeEntry(e.Id, 15);
        grid->addWidget(MakeLabel(e.Text, entry), row, column++);
        grid->addWidget(entry, row, column++);
    }
}
} // namespace

QWidget* BuildModemPage(QWidget* parent)
{
    QWidget* page = MakePage(20003, parent);

    QGroupBox* modem = MakeGroup("Modem");
    auto* grid = new QGridLayout(modem);
    QLineEdit* init = MakeEntry(20907);
    grid->addWidget(MakeLabel("Initialization", init), 0, 0);
    grid->addWidget(init, 0, 1, 1, 3);
    grid->addWidget(MakeCheck(20430, "Initialize when loading options file"), 1, 0, 1, 4);
    grid->addWidget(MakeCheck(20446, "Initialize with carrier detect"), 2, 0, 1, 4);
    AddEntryPair(grid, 3, {20904, "Dial prefix"}, {20905, "Suffix"});
    AddEntryPair(grid, 4, {20903, "Escape"}, {20906, "Hangup"});
    grid->addWidget(MakeCheck(20442, "Use DTR for Hangup"), 5, 0, 1, 4);
    QLineEdit* breakTime = MakeEntry(20902, 6);
    grid->addWidget(MakeLabel("Break time (ms)", breakTime), 6, 0);
    grid->addWidget(breakTime, 6, 1);
    grid->setColumnStretch(4, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(modem);
    layout->addStretch();
    return page;
}

} // namespace yax::gui
