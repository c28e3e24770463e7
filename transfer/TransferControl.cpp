// The abort point's poll, the window's Cancel and Close, and the transfer clock.
#include "transfer/TransferControl.h"

#include "app/Desktop.h"
#include "transfer/TransferProgress.h"
#include "transfer/TransferState.h"

#include <chrono>

namespace yax {

TransferState Transfer;

namespace {

long long (*installedClock)() = nullptr;
long long startMs = 0;

} // namespace

void SetTransferClock(long long (*clock)()) { installedClock = clock; }

long long TransferClockMs()
{
    if (installedClock)
        return installedClock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void MarkTransferStart()
{
    GetTimeStamp(Transfer.Start);
    startMs = TransferClockMs();
}

long TransferElapsed()
{
    // A steady clock: the time of day may jump, and the day of month wraps.
    long long ms = TransferClockMs() - startMs;
    return ms < 0 ? 0 : static_cast<long>(ms / 100);
}

void TransferPoll()
{
    TheDesktop().PumpMessages();
    if (Transfer.Abortable && Transfer.State == TRANSFER_ABORT_REQUESTED) {
        Transfer.State = TRANSFER_ABORTING;
        TransferMessage("\033eProcessing userabort ...");
        throw TransferAbort(true);
    }
}

void TransferCancelPressed()
{
    if (Transfer.State == TRANSFER_RUNNING)
        Transfer.State = TRANSFER_ABORT_REQUESTED;
}

bool TransferClosePressed()
{
    if (Transfer.State == TRANSFER_RUNNING) {
        Transfer.State = TRANSFER_ABORT_REQUESTED;
        return false;
    }
    return Transfer.State == TRANSFER_ABORTING;
}

} // namespace yax
