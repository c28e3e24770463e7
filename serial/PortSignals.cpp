// Break, DTR and the modem input signals.
#include "serial/Port.h"

#include "app/Platform.h"
#include "options/Options.h"
#include "serial/Lamps.h"
#include "serial/ModemLines.h"
#include "serial/PortState.h"

#include <algorithm>
#include <sys/ioctl.h>

namespace yax {

namespace {
// A line without modem-control lines is a line that is always ready.
constexpr int kAlwaysReady = kModemCts | kModemDsr | kModemDcd;
} // namespace

void PortSendBreak()
{
    if (ThePort.Fd < 0)
        return;
    if (!LampsHostControlled() && Opt.LedMode != 1)
        UpdateLamps(kLampSd, kLampRd);
    TheModemLines().SetBreak(ThePort.Fd, true);
    Sleep(std::max(0, static_cast<int>(Opt.BreakTime)));
    TheModemLines().SetBreak(ThePort.Fd, false);
    if (!LampsHostControlled() && Opt.LedMode == 0)
        UpdateLamps(0, kLampSd);
}

void PortSetDtr(bool on)
{
    if (ThePort.Fd < 0)
        return;
    TheModemLines().SetSignals(ThePort.Fd, TIOCM_DTR, on);
    ThePort.Dtr = on;
}

int PortModemInput()
{
    if (ThePort.Fd < 0)
        return 0;
    auto bits = TheModemLines().Signals(ThePort.Fd);
    if (!bits)
        return kAlwaysReady;
    return (*bits & TIOCM_CTS ? kModemCts : 0) | (*bits & TIOCM_DSR ? kModemDsr : 0)
           | (*bits & TIOCM_RI ? kModemRi : 0) | (*bits & TIOCM_CD ? kModemDcd : 0);
}

bool PortHasModemLines()
{
    return ThePort.Fd >= 0 && TheModemLines().Signals(ThePort.Fd).has_value();
}

bool CarrierPresent()
{
    // A line that went away carries nothing, whether or not its carrier is watched.
    if (ThePort.Lost)
        return false;
    if (!Opt.ValidCd)
        return true;
    return PortModemInput() & kModemDcd;
}

} // namespace yax
