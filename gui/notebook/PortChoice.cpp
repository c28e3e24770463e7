// The port choice of the Serial page.
#include "gui/notebook/PortChoice.h"

#include "app/Startup.h"
#include "serial/DeviceNames.h"
#include "serial/Port.h"
#include "serial/PortList.h"

#include <QComboBox>

#include <optional>

namespace yax::gui {

namespace {
std::optional<std::string> chosen;
}

std::string PortOfLine(const std::string& line)
{
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos)
        return {};
    const std::size_t end = line.find_first_of(" \t", start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void FillPortList(QComboBox* box)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    const std::string current = DevicePath(Startup.DeviceName);
    int selected = -1;
    for (const SerialPortInfo& port : ListSerialPorts()) {
        box->addItem(QString::fromStdString(PortLine(port)));
        if (port.Path == current || port.ById == current)
            selected = box->count() - 1;
    }
    if (selected < 0 && !Startup.DeviceName.empty()) {
        box->insertItem(0, QString::fromStdString(Startup.DeviceName));
        selected = 0;
    }
    box->setCurrentIndex(selected);
}

void ForgetPortChoice() { chosen.reset(); }

void NotePortChoice(const std::string& line) { chosen = PortOfLine(line); }

void ApplyPortChoice()
{
    if (!chosen || chosen->empty())
        return;
    const std::string port = *chosen;
    chosen.reset();
    if (DevicePath(port) != DevicePath(Startup.DeviceName))
        PortSwitch(port);
}

} // namespace yax::gui
