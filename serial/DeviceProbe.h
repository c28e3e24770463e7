// The start-up check of a device: a probe thread opens it while the main thread keeps
// the window system served, beeping while another process holds the device.
#pragma once

#include "serial/LockFile.h"

#include <string>

namespace yax {

// The length of one wait step in milliseconds: the probe's wait, and the wait for CTS
// in unattended mode. Tests shorten it.
extern int PortWaitStepMs;

// The step after which the last of the nine waiting beeps sounds; the probe gives up
// once it has sounded.
constexpr int kProbeLastBeepStep = 225;

// Whether a beep is due after this many unsuccessful wait steps: after 5, then after
// another 10, 15, ... 45 steps.
bool ProbeBeepDue(int step);

struct ProbeResult {
    int Fd = -1;         // the open device, non-blocking; -1 on failure
    int Error = 0;       // errno of the failure; EBUSY when another process holds it
    int Holder = 0;      // the holder's process id when a lock file names it
    bool Exclusive = false;  // the descriptor has exclusive use (TIOCEXCL and flock)
    LockFile Lock;
};

// Opens the device on a probe thread. Unless shared, the device is locked (lock file,
// flock and TIOCEXCL) and the probe retries while another process holds it. With
// needsUart a port without a UART behind it fails with ENODEV.
ProbeResult OpenDevice(const std::string& path, bool shared, bool needsUart);
// One attempt of the same, at once and on the calling thread (reopening a line that
// came back): a device held by another process fails with EBUSY.
ProbeResult TryOpenDevice(const std::string& path, bool shared, bool needsUart);

} // namespace yax
