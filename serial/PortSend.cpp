// The send side: block writes with their trace and lamps, and single bytes.
#include "serial/Port.h"

#include "app/Dialogs.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "capture/Capture.h"
#include "options/Options.h"
#include "serial/Lamps.h"
#include "serial/PortState.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace yax {

namespace {

// The line may hold a write back (XOFF, CTS) for this long without taking a byte.
constexpr int kWriteTimeoutMs = 2500;

void TraceWrite(const uint8_t* bytes, int len)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(static_cast<std::size_t>(len) * 4 + 4);
    for (int i = 0; i < len; ++i) {
        text += 'O';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
        text += ' ';
    }
    text += "OXX ";
    CaptureAppend(text.data(), static_cast<int>(text.size()));
}

int WriteAll(const uint8_t* bytes, int len)
{
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
    while (len > 0) {
        ssize_t n = write(ThePort.Fd, bytes, static_cast<std::size_t>(len));
        if (n > 0) {
            bytes += n;
            len -= static_cast<int>(n);
            ThePort.Counted.Tx += static_cast<uint64_t>(n);
            deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            const int error = errno;
            if (LineGoneError(error))
                PortLineLost(error);
            return error;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return ETIMEDOUT;
        pollfd p {ThePort.Fd, POLLOUT, 0};
        if (poll(&p, 1, static_cast<int>(left)) > 0 && (p.revents & (POLLHUP | POLLERR))) {
            PortLineLost(EIO);
            return EIO;
        }
    }
    return 0;
}

} // namespace

int PortWrite(const void* buf, int len)
{
    if (ThePort.Fd < 0) {
        // A lost line refuses what is sent, audibly, rather than swallowing keystrokes.
        if (ThePort.Lost)
            Tone(0, 80000, 1100);
        return ENODEV;
    }
    if (!buf)
        return EINVAL;
    const auto* bytes = static_cast<const uint8_t*>(buf);
    if (len == -1)
        len = static_cast<int>(std::strlen(static_cast<const char*>(buf)));
    if (len <= 0)
        return len == 0 ? 0 : EINVAL;
    if (len > 65535) {
        StatusPopup("Internal error: io_serputs too long", 0x50);
        Bell();
    }

    if (LampsFollowIo()) {
        ThePort.WriteCounter = static_cast<int>(std::min(64LL, ThePort.WriteCounter + static_cast<long long>(len)));
        const bool light = !TransferActive || ThePort.WriteCounter >= 16;
        UpdateLamps(light ? kLampSd : 0, light ? kLampRd : 0);
    }
    if ((Startup.DebugFlags & kDebugWriteTrace)
        && (!TransferTraceActive || (Startup.DebugFlags & kDebugTraceInTransfer)))
        TraceWrite(bytes, len);

    const int result = WriteAll(bytes, len);

    if (!LampsHostControlled() && Opt.LedMode == 0 && (!TransferActive || len >= 16))
        UpdateLampsQuietly(0, kLampSd);
    // The counter only matters up to 16; it restarts in every lamp mode.
    if (ThePort.WriteCounter >= 64)
        ThePort.WriteCounter = 0;
    return result;
}

void PortPutByte(int ch)
{
    uint8_t* slot = &ThePort.PutRing[ThePort.PutSlot];
    ThePort.PutSlot ^= 1;
    *slot = static_cast<uint8_t>(ch);
    PortWrite(slot, 1);
}

} // namespace yax
