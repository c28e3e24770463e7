// The Serial page: bit rate, parity, data and stop bits, and the connection's handshakes.
#include "gui/notebook/PageBuilders.h"
#include "gui/notebook/PageControls.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace yax::gui {

QWidget* BuildSerialPage(QWidget* parent)
{
    QWidget* page = MakePage(20001, parent);

    QGroupBox* transmission = MakeGroup("Transmission");
    auto* grid = new QGridLayout(transmission);
    grid->setHorizontalSpacing(16);
    QButtonGroup* rates = MakeRadioGroup(page);
    const char* rateTexts[] = {"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400"};
    for (int j = 0; j < 10; ++j)
        grid->addWidget(MakeRadio(rates, 20210 + j, rateTexts[j]), j % 5, j / 5);
    QButtonGroup* parity = MakeRadioGroup(page);
    const char* parityTexts[] = {"None", "Odd", "Even", "Mark", "Space"};
    for (int j = 0; j < 5; ++j)
        grid->addWidget(MakeRadio(parity, 20240 + j, parityTexts[j]), j, 2);
    QButtonGroup* data = MakeRadioGroup(page);
    grid->addWidget(MakeRadio(data, 20227, "7 Data"), 0, 3);
    grid->addWidget(MakeRadio(data, 20228, "8 Data"), 1, 3);
    QButtonGroup* stop = MakeRadioGroup(page);
    grid->addWidget(MakeRadio(stop, 20261, "1 Stop"), 3, 3);
    grid->addWidget(MakeRadio(stop, 20262, "2 Stop"), 4, 3);

    QGroupBox* connection = MakeGroup("Connection");
    auto* checks = new QVBoxLayout(connection);
    AddChecks(checks, {{20413, "RTS/CTS handshake"}, {20438, "DSR handshake"}, {20419, "XOn/XOff handshake"},
                       {20400, "Auto speed"}, {20426, "Valid CD signal"}});
    checks->addStretch();

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(transmission, 3);
    layout->addWidget(connection, 2);
    return page;
}

} // namespace yax::gui
