// The lamp rules shared by the receive and send paths.
#include "serial/Lamps.h"

#include "app/Desktop.h"
#include "options/Options.h"
#include "serial/Port.h"

namespace yax {

namespace {
// Set when a quiet update changed bits. Cleared by the next redraw.
bool undrawn = false;
} // namespace

bool LampsHostControlled() { return PortStatus & kLampHostControl; }

bool LampsFollowIo()
{
    // LedMode 0 always follows reads and writes, 2 only outside a transfer, and any other value
    // never.
    return !LampsHostControlled() && (Opt.LedMode == 0 || (Opt.LedMode == 2 && !TransferActive));
}

void UpdateLamps(uint32_t on, uint32_t off)
{
    const uint32_t before = PortStatus;
    // On is applied before off, so a bit given in both ends up off.
    PortStatus = (PortStatus | on) & ~off;
    if (PortStatus != before || undrawn) {
        undrawn = false;
        TheDesktop().RedrawLamps();
    }
}

void UpdateLampsQuietly(uint32_t on, uint32_t off)
{
    const uint32_t before = PortStatus;
    PortStatus = (PortStatus | on) & ~off;
    undrawn = undrawn || PortStatus != before;
}

} // namespace yax
