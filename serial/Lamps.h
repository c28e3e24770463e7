// The RD and SD lamps of the status word as the port driver keeps them.
#pragma once

#include <cstdint>

namespace yax {

// The host drives the lamps (VT102 lamp sequence): the driver leaves them alone.
bool LampsHostControlled();
// Reads and writes light the lamps: not under host control, and LedMode 0, or 2
// outside a transfer.
bool LampsFollowIo();
// Lights the on bits, puts the off bits out and redraws the lamps when that changed
// them or an earlier quiet change is still undrawn; a byte-by-byte transfer thus does
// not redraw for lamps that stay as they are.
void UpdateLamps(uint32_t on, uint32_t off);
// The same without a redraw: the next one shows it.
void UpdateLampsQuietly(uint32_t on, uint32_t off);

} // namespace yax
