// Break, DTR and the modem input signals.
#include "serial/Port.h"

#include "app/Platform.h"
#include "options/Options.h"
#include "serial/Lamps.h"
#include "serial/ModemLines.h"
#include "serial/PortState.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <sys/ioctl.h>

namespace yax {

namespace {
// A line without modem-control lines is a line that is always ready.
constexpr int kAlwaysReady = kModemCts | kModemDsr | kModemDcd;
// How long a held answer serves: a loop that waits for the carrier inside a hold (a
// script pumping the window) still sees it change.
constexpr auto kHeldFor = std::chrono::milliseconds(5);

int holds = 0;
struct HeldInput {
    bool Valid = false;
    int Fd = -1;
    std::optional<int> Bits;
    std::chrono::steady_clock::time_point At;
} held;

std::optional<int> Signals()
{
    if (holds == 0)
        return TheModemLines().Signals(ThePort.Fd);
    const auto now = std::chrono::steady_clock::now();
    if (!held.Valid || held.Fd != ThePort.Fd || now - held.At >= kHeldFor)
        held = {true, ThePort.Fd, TheModemLines().Signals(ThePort.Fd), now};
    return held.Bits;
}
} // namespace

ModemInputHold::ModemInputHold() { ++holds; }

ModemInputHold::~ModemInputHold()
{
    if (--holds == 0)
        held.Valid = false;
}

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
    held.Valid = false;
}

int PortModemInput()
{
    if (ThePort.Fd < 0)
        return 0;
    auto bits = Signals();
    if (!bits)
        return kAlwaysReady;
    return (*bits & TIOCM_CTS ? kModemCts : 0) | (*bits & TIOCM_DSR ? kModemDsr : 0)
           | (*bits & TIOCM_RI ? kModemRi : 0) | (*bits & TIOCM_CD ? kModemDcd : 0);
}

bool PortHasModemLines()
{
    return ThePort.Fd >= 0 && Signals().has_value();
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
