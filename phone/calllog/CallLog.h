// Connect and disconnect: with a modem that reports the carrier (ValidCd) the program
// looks at it once a second; a new carrier restarts the connection timer, marks the
// phone book entry called and writes the session header into the capture; a lost one
// stops the timer, appends one line to the calling log and writes the closing header.
#pragma once

#include "app/Platform.h"

#include <string>

namespace yax {

// The carrier state seen by the last CarrierChanged; starts as no carrier.
extern bool CarrierState;
// The name the calling log gives the current connection.
extern std::string CallName;

// Called every second with CarrierPresent() and at shutdown with false.
void CarrierChanged(bool state);

// The calling-log line (with its CR LF) for a connection that started at start, on the
// date of clock: "07.03.1994 14:05:09  Mailbox            00:02:05       0.23".
std::string CallLogLine(const ClockFields& clock, const TimeStamp& start, const std::string& name,
                        const std::string& elapsed, const std::string& cost);

// The capture headers of a connect and of a disconnect.
std::string ConnectHeader(const std::string& name, const ClockFields& clock, const TimeStamp& start);
std::string DisconnectHeader(const TimeStamp& now);

} // namespace yax
