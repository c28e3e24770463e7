// The driver's module state, shared by the files of the port driver: the descriptor,
// the receive buffer, the push-back stack and the counters of the lamp rules. Nothing
// outside serial/ includes this, except the benchmark that sizes the receive buffer.
#pragma once

#include "serial/LockFile.h"

#include <array>
#include <cstdint>
#include <string>

namespace yax {

// The receive buffer is refilled only when empty. 128 bytes keep the syscall count per
// byte low enough for any line; 4096 (the size of a tty's own input buffer) is what the
// benchmark showed to pay at high rates, and the size cannot be seen from outside
// because PortInCount counts buffered bytes too.
constexpr int kReceiveBufferMax = 4096;
constexpr int kReceiveBufferDefault = 4096;
constexpr int kPushBackMax = 128;

struct EventCounts {
    uint64_t Rx = 0, Tx = 0;
    int Cts = 0, Dsr = 0, Ring = 0, Dcd = 0, Break = 0, Errors = 0;
};

struct PortState {
    int Fd = -1;
    bool Exclusive = false;  // TIOCEXCL is set on the line
    LockFile Lock;

    std::array<uint8_t, kReceiveBufferMax> Rx{};
    int RxPos = 0;
    int RxFill = 0;
    int RxCapacity = kReceiveBufferDefault;

    // A stack: the next byte to deliver is PushBack[PushCount - 1].
    std::array<uint8_t, kPushBackMax> PushBack{};
    int PushCount = 0;

    int WriteCounter = 0;   // bytes written since SD was last lit
    int ReadCounter = 0;    // bytes read in a transfer since RD was last lit
    uint8_t PutRing[2] = {0, 0};
    int PutSlot = 0;
    int WaitCalls = 0;      // PortGetByteWait's own pumping cadence

    uint32_t SavedStatus = 0;
    std::string SavedParams;

    bool Dtr = true;        // what a line without modem-control lines reports

    // The device as opened, and the name it is reopened by after a hang-up: its
    // /dev/serial/by-id link where it has one (a USB adapter may come back under
    // another ttyUSB number), else the same path.
    std::string OpenedPath;
    std::string ReopenPath;
    bool Shared = false;
    bool Lost = false;      // the line hung up; the descriptor and the lock are gone
    EventCounts Counted;    // bytes moved by the driver and the line's counters
    EventCounts Reported;   // the same at the last serial report
};

extern PortState ThePort;

// The receive buffer size (1 to kReceiveBufferMax), for the benchmark's comparison.
void SetReceiveBufferSize(int bytes);

// The line's event counters now (bytes moved by the driver, modem-line changes, breaks
// and errors as far as the line counts them).
EventCounts CurrentEvents();

// Forgets buffered and pushed-back input and resets the counters.
void ResetPortState();

// The name a device is reopened by: its /dev/serial/by-id link, else path itself.
std::string ReopenPathFor(const std::string& path);

// Whether an error of a read, write or ioctl says the device went away (EIO, ENXIO,
// ENODEV).
bool LineGoneError(int error);
// Whether the descriptor reports a hang-up (POLLHUP, POLLERR), without waiting.
bool LineHungUp(int fd);
// The line went away: close the descriptor and release the lock, keeping the bytes
// already received for the screen; lamps out, the user told.
void PortLineLost(int error);

} // namespace yax
