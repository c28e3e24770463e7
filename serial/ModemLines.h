// The modem-control lines of the open device (DTR, RTS out; CTS, DSR, RI, DCD in) and
// the break condition. The program uses the tty's own ioctls; a test that needs a line
// with modem-control lines, which a pseudo-terminal lacks, installs its own.
#pragma once

#include <optional>

namespace yax {

class ModemLines {
public:
    virtual ~ModemLines() = default;
    // The TIOCM_* bits of the line, or nothing when it has no modem-control lines.
    virtual std::optional<int> Signals(int fd) = 0;
    // Raises (on) or drops the TIOCM_* output bits; false without modem-control lines.
    virtual bool SetSignals(int fd, int bits, bool on) = 0;
    virtual void SetBreak(int fd, bool on) = 0;
};

ModemLines& TheModemLines();
// nullptr goes back to the tty's own ioctls.
void InstallModemLines(ModemLines* lines);
// Whether the tty's own ioctls are in use (nothing else installed).
bool UsingTtyModemLines();

} // namespace yax
