// Modem-control lines and break through the tty ioctls.
#include "serial/ModemLines.h"

#include <sys/ioctl.h>

namespace yax {

namespace {

class TtyModemLines : public ModemLines {
public:
    std::optional<int> Signals(int fd) override
    {
        int bits = 0;
        if (ioctl(fd, TIOCMGET, &bits) != 0)
            return std::nullopt;
        return bits;
    }
    bool SetSignals(int fd, int bits, bool on) override
    {
        return ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
    }
    // A line without break support (a pseudo-terminal) takes the request silently.
    void SetBreak(int fd, bool on) override { ioctl(fd, on ? TIOCSBRK : TIOCCBRK); }
};

TtyModemLines ttyLines;
ModemLines* installed = &ttyLines;

} // namespace

ModemLines& TheModemLines() { return *installed; }

void InstallModemLines(ModemLines* lines) { installed = lines ? lines : &ttyLines; }

bool UsingTtyModemLines() { return installed == &ttyLines; }

} // namespace yax
