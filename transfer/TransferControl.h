// The transfer's abort point and the poll that serves the windows meanwhile. A
// transfer runs on the main thread inside the command that started it; TransferPoll
// dispatches what waits in the main thread's queue (the progress window's Cancel among
// it) and, once the user asked to stop an abortable transfer, throws TransferAbort. The
// transfer frame catches it; nothing of the engine runs after the throw except the
// destructors of what it holds.
#pragma once

#include <exception>

namespace yax {

// Thrown by TransferPoll on a user abort, and by the line layer when the line is gone.
// Engines never catch it (catch (...) in an engine must rethrow).
struct TransferAbort : std::exception {
    explicit TransferAbort(bool user = true) : User(user) {}
    const char* what() const noexcept override { return User ? "user abort" : "line lost"; }
    bool User;
};

void TransferPoll();

// The progress window's Cancel, Close and Escape: a running transfer is asked to stop.
// Close and Escape in the closing phase of an aborted transfer end that phase.
// TransferClosePressed returns true when the window's closing phase should end.
void TransferCancelPressed();
bool TransferClosePressed();

// Tenths of a second since the start stamp.
long TransferElapsed();

// The clock the transfer's times are taken from, in milliseconds of a steady clock.
// Tests install one they advance themselves; nullptr restores the real clock.
void SetTransferClock(long long (*clock)());
long long TransferClockMs();
// Takes the start stamp (the window's opening and PROGRESS_RESET).
void MarkTransferStart();

} // namespace yax
