// The Serial page: the port, the bit rate, parity, data and stop bits, and the
// connection's handshakes.
#include "gui/notebook/PageBuilders.h"
#include "gui/notebook/PageControls.h"
#include "gui/notebook/PortChoice.h"
#include "options/binding/Bindings.h"
#include "options/binding/NotebookBinding.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace yax::gui {

namespace {

// The rates offered in the list; any other the driver can set may be typed.
constexpr const char* kRateTexts[] = {"300",    "1200",   "2400",   "4800",    "9600",    "19200",   "38400",
                                      "57600",  "115200", "230400", "460800",  "921600",  "1000000", "2000000",
                                      "3000000"};

QComboBox* MakePortList()
{
    auto* ports = new QComboBox;
    ports->setObjectName(QStringLiteral("portList"));
    FillPortList(ports);
    ports->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ports->setMinimumContentsLength(24);
    ports->setToolTip(QStringLiteral("The serial device; at OK the line switches to another one chosen or typed here"));
    QObject::connect(ports, &QComboBox::currentTextChanged,
                     [](const QString& text) { NotePortChoice(text.toStdString()); });
    return ports;
}

QComboBox* MakeRateList()
{
    auto* rates = new QComboBox;
    rates->setObjectName(QStringLiteral("rateList"));
    rates->setEditable(true);
    rates->setInsertPolicy(QComboBox::NoInsert);
    for (const char* r : kRateTexts)
        rates->addItem(QString::fromLatin1(r));
    // The field the options are bound to is the list's own entry.
    rates->lineEdit()->setObjectName(QString::number(EntryControl(kBitRateEntry)));
    rates->setValidator(new QIntValidator(1, 99999999, rates));
    rates->setMinimumContentsLength(8);
    rates->setToolTip(QStringLiteral("Bits per second; any rate the device can set may be typed"));
    return rates;
}

} // namespace

QWidget* BuildSerialPage(QWidget* parent)
{
    QWidget* page = MakePage(20001, parent);

    QGroupBox* transmission = MakeGroup("Transmission");
    auto* grid = new QGridLayout(transmission);
    grid->setHorizontalSpacing(16);
    QComboBox* ports = MakePortList();
    QComboBox* rates = MakeRateList();
    grid->addWidget(MakeLabel("~Port", ports), 0, 0);
    grid->addWidget(ports, 0, 1, 1, 3);
    grid->addWidget(MakeLabel("~Bit rate", rates), 1, 0);
    grid->addWidget(rates, 1, 1);
    QButtonGroup* parity = MakeRadioGroup(page);
    const char* parityTexts[] = {"None", "Odd", "Even", "Mark", "Space"};
    for (int j = 0; j < 5; ++j)
        grid->addWidget(MakeRadio(parity, 20240 + j, parityTexts[j]), 2 + j, 1);
    QButtonGroup* data = MakeRadioGroup(page);
    grid->addWidget(MakeRadio(data, 20227, "7 Data"), 2, 2);
    grid->addWidget(MakeRadio(data, 20228, "8 Data"), 3, 2);
    QButtonGroup* stop = MakeRadioGroup(page);
    grid->addWidget(MakeRadio(stop, 20261, "1 Stop"), 5, 2);
    grid->addWidget(MakeRadio(stop, 20262, "2 Stop"), 6, 2);
    grid->setColumnStretch(3, 1);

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
