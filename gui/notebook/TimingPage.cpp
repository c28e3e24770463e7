// The Timing page ("Phone Units"): the day and night unit lengths of the four zones, with
// the zone and tariff in use selected, the unit warning, the cost of a unit and what the
// status line shows of the connection timer.
#include "gui/notebook/PageBuilders.h"
#include "gui/notebook/PageControls.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace yax::gui {

namespace {
constexpr const char* kZones[4] = {"a", "b", "c", "d"};
constexpr int kFirstZoneButton = 20280;
constexpr int kFirstUnitEntry = 20970;
} // namespace

QWidget* BuildTimingPage(QWidget* parent)
{
    QWidget* page = MakePage(20011, parent);

    QGroupBox* units = MakeGroup("Units");
    auto* grid = new QGridLayout(units);
    grid->addWidget(MakeLabel("day"), 0, 1);
    grid->addWidget(MakeLabel("night"), 0, 3);
    QButtonGroup* zone = MakeRadioGroup(page);
    for (int z = 0; z < 4; ++z) {
        grid->addWidget(MakeRadio(zone, kFirstZoneButton + 2 * z, kZones[z]), z + 1, 0);
        grid->addWidget(MakeEntry(kFirstUnitEntry + 2 * z, 4), z + 1, 1);
        grid->addWidget(MakeRadio(zone, kFirstZoneButton + 2 * z + 1, ""), z + 1, 2);
        grid->addWidget(MakeEntry(kFirstUnitEntry + 2 * z + 1, 4), z + 1, 3);
    }
    grid->addLayout(MakeEntryRow("Warn at", 20909, 3, "% of unit"), 5, 0, 1, 5);
    grid->addLayout(MakeEntryRow("Cost per unit", 20980, 4), 6, 0, 1, 5);
    grid->setColumnStretch(4, 1);

    QGroupBox* show = MakeGroup("Show timer as");
    auto* shows = new QVBoxLayout(show);
    AddRadios(shows, MakeRadioGroup(page),
              {{20270, "Elapsed Time"}, {20271, "Money"}, {20272, "Fraction"}, {20273, "Time of day"}});
    shows->addStretch();

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(units, 3);
    layout->addWidget(show, 2);
    return page;
}

} // namespace yax::gui
