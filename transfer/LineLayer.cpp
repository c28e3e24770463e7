// The line layer of the protocol engines.
#include "transfer/LineLayer.h"

#include "app/Startup.h"
#include "capture/Capture.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "transfer/TransferControl.h"
#include "transfer/TransferProgress.h"
#include "transfer/TransferState.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <thread>
#include <vector>

namespace yax {

namespace {

constexpr int kHalf = 256;

std::array<std::array<uint8_t, kHalf>, 2> halves{};
int fill = 0;
int current = 0;
int traceEntries = 0;   // trace entries on the current trace line
long readCalls = 0;

bool Tracing() { return (Startup.DebugFlags & kDebugTransferTrace) != 0; }

void TraceText(const char* text) { CaptureAppend(text, -1); }

void TraceByte(char direction, int byte)
{
    char entry[8];
    std::snprintf(entry, sizeof entry, "%c%02X ", direction, byte & 0xFF);
    TraceText(entry);
    if (++traceEntries >= 16) {
        TraceText("\r\n");
        traceEntries = 0;
    }
}

void TraceBracket(const char* word)
{
    TraceText("\r\n");
    TraceText(word);
    TraceText("\r\n");
    traceEntries = 0;
}

// Waits up to 10 ms for input; the whole 10 ms when the line reports something else
// (a peer that hung up), so that a time-out keeps its length.
void WaitSlice()
{
    using namespace std::chrono;
    const auto until = steady_clock::now() + milliseconds(10);
    const int fd = PortFd();
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10) > 0 && (p.revents & POLLIN) && PortInCount() > 0)
            return;
    }
    std::this_thread::sleep_until(until);
}

// Flow control that holds the line back is the engines' business (their time-outs
// notice it); a line that is gone ends the transfer.
void CheckWrite(int result)
{
    if (result != 0 && result != ETIMEDOUT) {
        ReportError("Can't write to the line: %s", std::strerror(result));
        throw TransferAbort(false);
    }
}

} // namespace

void ResetLineLayer()
{
    fill = 0;
    current = 0;
    traceEntries = 0;
    readCalls = 0;
}

void sendline(int byte)
{
    if (Tracing())
        TraceByte('o', byte);
    halves[static_cast<std::size_t>(current)][static_cast<std::size_t>(fill++)] = static_cast<uint8_t>(byte);
    if (fill >= kHalf)
        flushmo();
}

void SendLineBytes(const void* bytes, int n)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    if (Tracing()) {
        for (int i = 0; i < n; ++i)
            sendline(p[i]);
        return;
    }
    if (n <= 0)
        return;
    if (fill + n < kHalf) {
        std::memcpy(halves[static_cast<std::size_t>(current)].data() + fill, p, static_cast<std::size_t>(n));
        fill += n;
        return;
    }
    // A block that would fill the half goes out at once, behind what is queued, in one
    // write (a subpacket or a block of the engines, rather than pieces of 256 bytes).
    static std::vector<uint8_t> joined;
    const uint8_t* out = p;
    if (fill > 0) {
        const uint8_t* half = halves[static_cast<std::size_t>(current)].data();
        joined.assign(half, half + fill);
        joined.insert(joined.end(), p, p + n);
        out = joined.data();
        n += fill;
    }
    fill = 0;
    current ^= 1;
    for (int done = 0; done < n;) {
        const int piece = std::min(n - done, 32768);
        CheckWrite(PortWrite(out + done, piece));
        done += piece;
    }
    TransferPoll();
}

void flushmo()
{
    const bool trace = Tracing();
    if (trace)
        TraceBracket("FLUSHMO");
    int result = 0;
    if (fill > 0) {
        TransferTraceActive = trace;
        result = PortWrite(halves[static_cast<std::size_t>(current)].data(), fill);
        TransferTraceActive = false;
    }
    if (trace)
        TraceBracket("END-FLUSHMO");
    fill = 0;
    current ^= 1;
    CheckWrite(result);
    TransferPoll();
}

int PeekLine(const uint8_t*& data)
{
    // Bytes that keep coming would otherwise never let the windows be served.
    if (readCalls >= Opt.Baud / 64) {
        TransferPoll();
        readCalls = 0;
    }
    return PortPeekReceived(data);
}

void TakeLine(int n)
{
    if (n <= 0)
        return;
    if (Tracing()) {
        const uint8_t* data = nullptr;
        const int at = PortPeekReceived(data);
        for (int i = 0; i < std::min(n, at); ++i)
            TraceByte('i', data[i]);
    }
    PortTakeReceived(n);
    readCalls += n;
}

void purgeline()
{
    const bool trace = Tracing();
    if (trace)
        TraceBracket("PURGELINE");
    while (PortInCount() > 0) {
        for (int c = PortGetByte(); c != kNoByte; c = PortGetByte()) {
            if (trace)
                TraceByte('i', c);
            TransferPoll();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (trace)
        TraceBracket("END-PURGELINE");
}

int readline(int tenths)
{
    // Bytes that keep coming would otherwise never let the windows be served.
    if (readCalls >= Opt.Baud / 64) {
        TransferPoll();
        readCalls = 0;
    }
    ++readCalls;
    int c = PortGetByte();
    if (c == kNoByte) {
        using namespace std::chrono;
        const auto start = steady_clock::now();
        const auto limit = milliseconds(static_cast<long long>(tenths > 0 ? tenths : 0) * 100);
        for (;;) {
            WaitSlice();
            TransferPoll();
            c = PortGetByte();
            if (c != kNoByte)
                break;
            if (steady_clock::now() - start >= limit)
                return TIMEOUT;
        }
    }
    if (Tracing())
        TraceByte('i', c);
    return c;
}

void SendCancel()
{
    for (int i = 0; i < 10; ++i)
        sendline(0x18);
    for (int i = 0; i < 10; ++i)
        sendline(0x08);
}

} // namespace yax
