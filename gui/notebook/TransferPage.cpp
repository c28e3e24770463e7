// The Transfer page: the protocol, XMODEM and ASCII upload settings, the ZMODEM options
// and what to do when a received file exists. "Always discard" is there but hidden.
#include "gui/notebook/PageBuilders.h"
#include "gui/notebook/PageControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace yax::gui {

QWidget* BuildTransferPage(QWidget* parent)
{
    QWidget* page = MakePage(20004, parent);

    QGroupBox* protocol = MakeGroup("Protocol");
    auto* proto = new QVBoxLayout(protocol);
    AddRadios(proto, MakeRadioGroup(page), {{20251, "Xmodem"}, {20252, "Ymodem"}, {20253, "Zmodem"}});
    AddChecks(proto, {{20439, "Time critical"}});

    QGroupBox* xmodem = MakeGroup("Xmodem Parm");
    AddChecks(new QVBoxLayout(xmodem), {{20418, "CRC on"}, {20417, "Block 1024"}, {20406, "Chop pads"}});

    QGroupBox* ascii = MakeGroup("ASCII-Upload");
    auto* as = new QVBoxLayout(ascii);
    AddChecks(as, {{20415, "CR -> CR/LF"}});
    as->addLayout(MakeEntryRow(nullptr, 20910, 5, "char delay"));

    QGroupBox* zmodem = MakeGroup("Zmodem Options");
    auto* zm = new QVBoxLayout(zmodem);
    AddChecks(zm, {{20427, "Auto transfer"}, {20435, "Start taps"}});
    QCheckBox* discard = MakeCheck(20420, "Always dis~card");
    discard->setVisible(false);
    zm->addWidget(discard);

    QGroupBox* exists = MakeGroup("If File Exists");
    auto* ex = new QVBoxLayout(exists);
    QButtonGroup* policy = MakeRadioGroup(page);
    AddRadios(ex, policy, {{20290, "Ask user"}});
    QRadioButton* rename = MakeRadio(policy, 20291, "Rename");
    ex->addWidget(rename);
    // "(old file)" belongs to "Rename": indented under it by the width of its indicator.
    auto* oldFileRow = new QHBoxLayout;
    oldFileRow->addSpacing(rename->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                           rename->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing));
    oldFileRow->addWidget(MakeCheck(20452, "(old file)"));
    ex->addLayout(oldFileRow);
    AddRadios(ex, policy, {{20292, "Resume"}, {20293, "Skip"}, {20294, "Overwrite"}});
    ex->addStretch();

    auto* layout = new QGridLayout(page);
    layout->addWidget(protocol, 0, 0);
    layout->addWidget(xmodem, 1, 0);
    layout->addWidget(ascii, 0, 1);
    layout->addWidget(zmodem, 1, 1);
    layout->addWidget(exists, 0, 2, 2, 1);
    return page;
}

} // namespace yax::gui
