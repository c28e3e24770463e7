// The terminal's side of the tap queue: for each file of a transfer it connects to
// every tap that is listening (starting a tap program when asked to and none runs),
// sends the file's events to each and lets them go after the close event. Sending
// never blocks the transfer: a writer thread per connection delivers in order what a
// slow tap cannot take yet, and a tap that falls too far behind (or goes away) is
// dropped.
#pragma once

#include "taps/TapRecords.h"

#include <cstdint>
#include <string>

namespace yax {

// The directory of the tap sockets ($XDG_RUNTIME_DIR/YAX/TRANSFER.TAP, or below /tmp
// for the user when the runtime directory is not set); created with mode 0700 when
// create is set. Empty when it cannot be had.
std::string TapDirectory(bool create);
// The socket path of tap i (0..9: A..J).
std::string TapSocketPath(int i);

// Connects to every listening tap for the file name (the StartTaps option may start
// "tap_<ext>" or "tap_all" first) and sends each the hello. Returns the count.
int TapConnect(const std::string& fileName);
// One event to every connected tap: bytes (or none) with their length, or for
// kTapGetByte the value, for kTapSeek the offset as length.
void TapNotify(const void* bytes, int64_t length, uint32_t code, int64_t value = 0);
// Lets the taps go; what they have not taken yet is still delivered.
void TapDisconnect();
// Waits up to ms for every connection to deliver what it holds (used at exit and by
// tests); returns whether everything was delivered.
bool TapDrain(int ms);

// The open record for a name and size.
std::string TapOpenRecord(const std::string& name, long size);
TapHello MakeTapHello();

} // namespace yax
