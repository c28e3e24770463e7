// The receive side: push-back stack, receive buffer, queue count and the waiting read.
#include "serial/Port.h"

#include "app/Desktop.h"
#include "app/Startup.h"
#include "capture/Capture.h"
#include "options/Options.h"
#include "serial/Lamps.h"
#include "serial/PortState.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace yax {

namespace {

// Bytes the line discipline holds for us.
int QueuedInLine()
{
    int n = 0;
    return ioctl(ThePort.Fd, FIONREAD, &n) == 0 && n > 0 ? n : 0;
}

// One read of whatever is there; the line is set up so that it never waits. A read
// that meets a hang-up closes the line.
bool Refill()
{
    if (ThePort.Fd < 0)
        return false;
    ssize_t n = read(ThePort.Fd, ThePort.Rx.data(), static_cast<std::size_t>(ThePort.RxCapacity));
    if (n < 0 && LineGoneError(errno)) {
        PortLineLost(errno);
        return false;
    }
    // With VMIN 0 an empty queue reads as 0 too; only a hang-up says the line is gone.
    if (n == 0 && LineHungUp(ThePort.Fd)) {
        PortLineLost(EIO);
        return false;
    }
    if (n <= 0)
        return false;
    ThePort.RxPos = 0;
    ThePort.RxFill = static_cast<int>(n);
    ThePort.Counted.Rx += static_cast<uint64_t>(n);
    return true;
}

void TraceRead(int byte)
{
    char text[8];
    int len = std::snprintf(text, sizeof text, "I%02X ", byte);
    CaptureAppend(text, len);
}

// The lamp rules for one read that delivered got bytes: RD lights for what came (in a
// transfer only every seventeenth byte, so that the lamp does not flicker), and goes
// out with SD when nothing came.
void ReadLamps(int got)
{
    uint32_t on = 0;
    uint32_t off = kLampSd;
    if (got <= 0) {
        off |= kLampRd;
    } else if (!TransferActive) {
        on = kLampRd;
    } else if (ThePort.ReadCounter + got <= 16) {
        ThePort.ReadCounter += got;
    } else {
        ThePort.ReadCounter = 0;
        on = kLampRd;
    }
    UpdateLamps(on, off);
}

// Waits up to ms for input, and for the whole ms when the line reports something
// that is not input (a hung-up peer), so that a timeout keeps its length.
void WaitForInput(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    pollfd p {ThePort.Fd, POLLIN, 0};
    if (poll(&p, 1, ms) > 0 && QueuedInLine() > 0)
        return;
    std::this_thread::sleep_until(until);
}

} // namespace

int PortGetByte()
{
    // After a hang-up the bytes read before it are still delivered.
    if (ThePort.Fd < 0 && ThePort.RxPos >= ThePort.RxFill)
        return kNoByte;
    if (ThePort.PushCount > 0)
        return ThePort.PushBack[static_cast<std::size_t>(--ThePort.PushCount)];

    int byte = kNoByte;
    if (ThePort.RxPos < ThePort.RxFill || Refill())
        byte = ThePort.Rx[static_cast<std::size_t>(ThePort.RxPos++)];

    if (byte != kNoByte && (Startup.DebugFlags & kDebugReadTrace))
        TraceRead(byte);
    if (LampsFollowIo())
        ReadLamps(byte != kNoByte ? 1 : 0);
    return byte;
}

int PortPeekReceived(const uint8_t*& data)
{
    if (ThePort.Fd < 0)
        return 0;
    if (ThePort.PushCount > 0) {
        data = &ThePort.PushBack[static_cast<std::size_t>(ThePort.PushCount - 1)];
        return 1;
    }
    if (ThePort.RxPos < ThePort.RxFill) {
        data = ThePort.Rx.data() + ThePort.RxPos;
        return ThePort.RxFill - ThePort.RxPos;
    }
    // The lamp rules run here, once for each read of the line.
    const bool got = Refill();
    if (LampsFollowIo())
        ReadLamps(got ? ThePort.RxFill : 0);
    if (!got)
        return 0;
    data = ThePort.Rx.data();
    return ThePort.RxFill;
}

void PortTakeReceived(int n)
{
    if (ThePort.Fd < 0 || n <= 0)
        return;
    if (ThePort.PushCount > 0) {
        // A pushed-back byte comes as a block of one, and was traced and lit when it
        // was first read.
        --ThePort.PushCount;
        return;
    }
    const int taken = std::min(n, ThePort.RxFill - ThePort.RxPos);
    if (Startup.DebugFlags & kDebugReadTrace)
        for (int i = 0; i < taken; ++i)
            TraceRead(ThePort.Rx[static_cast<std::size_t>(ThePort.RxPos + i)]);
    ThePort.RxPos += taken;
}

bool PortBytesBuffered()
{
    return ThePort.Fd >= 0 && (ThePort.PushCount > 0 || ThePort.RxPos < ThePort.RxFill);
}

uint64_t PortBytesRead() { return ThePort.Counted.Rx; }

int PortInCount()
{
    if (ThePort.Fd < 0)
        return 0;
    const int buffered = ThePort.PushCount + (ThePort.RxFill - ThePort.RxPos);
    const int queued = QueuedInLine();
    if (ThePort.PushCount == 0 && !LampsHostControlled() && !TransferActive)
        UpdateLamps(0, (buffered + queued == 0 ? kLampRd : 0) | kLampSd);
    return buffered + queued;
}

bool PortByteReady()
{
    if (ThePort.Fd < 0)
        return false;
    return ThePort.PushCount > 0 || ThePort.RxPos < ThePort.RxFill || QueuedInLine() > 0;
}

void PortUnget(const uint8_t* bytes, int n)
{
    if (ThePort.Fd < 0 || !bytes || n <= 0)
        return;
    n = std::min(n, kPushBackMax);
    // Bytes still waiting stay behind the new ones; when they do not all fit, those
    // that would come last give way.
    const int keep = std::min(ThePort.PushCount, kPushBackMax - n);
    uint8_t* stack = ThePort.PushBack.data();
    std::memmove(stack, stack + (ThePort.PushCount - keep), static_cast<std::size_t>(keep));
    for (int i = 0; i < n; ++i)
        stack[keep + i] = bytes[n - 1 - i];
    ThePort.PushCount = keep + n;
}

int PortGetByteWait(int tenths)
{
    if (ThePort.Fd < 0)
        return kNoByte;
    // Keeps the windows alive in a long transfer even while bytes keep coming.
    if (ThePort.WaitCalls >= Opt.Baud / 64) {
        TheDesktop().PumpMessages();
        ThePort.WaitCalls = 0;
    } else {
        ++ThePort.WaitCalls;
    }
    int byte = PortGetByte();
    const long long steps = tenths * 10LL;
    for (long long i = 0; byte == kNoByte && i < steps && ThePort.Fd >= 0; ++i) {
        WaitForInput(10);
        TheDesktop().PumpMessages();
        byte = PortGetByte();
    }
    return byte;
}

} // namespace yax
