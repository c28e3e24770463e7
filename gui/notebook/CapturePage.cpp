// The Capture page: the logfile's default name and switches, and the size of the
// capture buffer.
#include "gui/notebook/PageBuilders.h"
#include "gui/notebook/PageControls.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace yax::gui {

QWidget* BuildCapturePage(QWidget* parent)
{
    QWidget* page = MakePage(20010, parent);

    QGroupBox* logfile = MakeGroup("Logfile");
    auto* log = new QVBoxLayout(logfile);
    // The 0 is passed as is to MakeEntryRow. setStretch gives the row's second item the spare
    // width.
    QHBoxLayout* nameRow = MakeEntryRow("Default name", 20912, 0);
    nameRow->setStretch(1, 1);
    log->addLayout(nameRow);
    // The checks sit under the name row in the Logfile group.
    AddChecks(log, {{20405, "Active"}, {20402, "Save append"}, {20428, "Session headers"}});

    QGroupBox* capture = MakeGroup("Capture (Scrollback Buffer)");
    auto* cap = new QVBoxLayout(capture);
    cap->addLayout(MakeEntryRow("Size of memory buffer", 20900, 8));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(logfile);
    layout->addWidget(capture);
    // The trailing stretch keeps both groups at the top of a taller page.
    layout->addStretch();
    return page;
}

} // namespace yax::gui
