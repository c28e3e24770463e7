// The device probe of PortOpen.
#include "serial/DeviceProbe.h"

#include "app/Desktop.h"
#include "app/Platform.h"
#include "app/Termination.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace yax {

// The default is 200 ms.
int PortWaitStepMs = 200;

namespace {

bool HasUart(int fd)
{
    serial_struct info {};
    // Fails when the driver does not answer TIOCGSERIAL or reports no UART type.
    return ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
}

ProbeResult TryOpen(const std::string& path, bool shared, bool needsUart)
{
    ProbeResult r;
    // A running holder makes the attempt EBUSY before the device is opened. Other lock outcomes go
    // on to open it.
    if (!shared && r.Lock.Acquire(path, r.Holder) == LockOutcome::Held) {
        r.Error = EBUSY;
        return r;
    }
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        r.Error = errno;
        r.Lock.Release();
        return r;
    }
    if (!shared) {
        // Only a busy flock counts as held. Other flock failures still try TIOCEXCL.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            r.Error = EBUSY;
        else
            r.Exclusive = ioctl(fd, TIOCEXCL) == 0;
    }
    if (!r.Error && needsUart && !HasUart(fd))
        r.Error = ENODEV;
    // On any failure the descriptor is closed and the lock file released, so a retry starts clean.
    if (r.Error) {
        close(fd);
        r.Lock.Release();
        return r;
    }
    r.Fd = fd;
    return r;
}

} // namespace

ProbeResult TryOpenDevice(const std::string& path, bool shared, bool needsUart)
{
    return TryOpen(path, shared, needsUart);
}

// Due after steps 5, 15, 30, 50, 75, 105, 140, 180 and 225. These are nine beeps, the last at
// kProbeLastBeepStep.
bool ProbeBeepDue(int step)
{
    int at = 0;
    for (int interval = 5; interval <= 45; interval += 5) {
        at += interval;
        if (step == at)
            return true;
    }
    return false;
}

ProbeResult OpenDevice(const std::string& path, bool shared, bool needsUart)
{
    std::atomic<bool> giveUp{false};
    std::promise<ProbeResult> promise;
    std::future<ProbeResult> done = promise.get_future();
    const int stepMs = PortWaitStepMs;

    // The thread uses locals by reference. The join below keeps them alive until it ends.
    std::thread probe([&, stepMs] {
        ProbeResult r = TryOpen(path, shared, needsUart);
        // Only EBUSY is retried. Any other failure is returned after the first attempt.
        while (r.Error == EBUSY && !giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
            r = TryOpen(path, shared, needsUart);
        }
        promise.set_value(std::move(r));
    });

    int step = 0;
    while (done.wait_for(std::chrono::milliseconds(stepMs)) != std::future_status::ready) {
        ++step;
        TheDesktop().PumpMessages();
        if (ProbeBeepDue(step))
            Tone(0, 50000, 880);
        // With 200 ms steps, giving up comes after about 45 s. The thread ends after its current
        // sleep and attempt.
        if (step >= kProbeLastBeepStep || TerminationRequested)
            giveUp = true;
    }
    probe.join();
    return done.get();
}

} // namespace yax
