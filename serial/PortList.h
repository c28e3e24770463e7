// The serial devices of this machine as the Serial settings page and the start-up
// messages list them: USB adapters (ttyUSB*) and USB modems and CDC-ACM boards
// (ttyACM*) first, then other UART drivers (ttyAMA*, ttyXR*), then the on-board ports
// ttyS* that have a UART behind them. Each one carries its stable name under
// /dev/serial/by-id (which survives replugging) and the adapter's maker and model, as
// the kernel and udev know them.
#pragma once

#include <string>
#include <vector>

namespace yax {

struct SerialPortInfo {
    std::string Path;         // /dev/ttyUSB0
    std::string ById;         // /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0, or empty
    std::string Description;  // "FTDI FT232R USB UART", or empty when nothing is known
};

// Where the kernel's and udev's information is read (tests point these elsewhere).
extern std::string SysDirectory;       // "/sys"
extern std::string UdevDataDirectory;  // "/run/udev/data"

std::vector<SerialPortInfo> ListSerialPorts();

// One line for a port: "/dev/ttyUSB0  FTDI FT232R USB UART  (/dev/serial/by-id/...)".
std::string PortLine(const SerialPortInfo& port);
// The lines of all ports, each after a new line, or a line saying there are none.
std::string PortListText(const std::vector<SerialPortInfo>& ports);

} // namespace yax
