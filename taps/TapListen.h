// The tap program's side of the tap queue: make the socket, take the terminal's
// connections and read their events. Used by every tap program.
#pragma once

#include "taps/TapRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace yax {

struct TapSocket {
    int Fd = -1;          // listening; -1 when none could be made
    int Index = -1;       // 0..9 for A..J
    std::string Path;
};

// Binds the first free socket A..J in the tap directory (made when missing); a socket
// file left by a tap that is gone is taken over. error receives the reason on failure.
TapSocket TapListen(std::string& error);
// Removes the socket file and closes it.
void TapUnlisten(TapSocket& socket);

struct TapEventRecord {
    TapPacketHeader Header{};
    std::vector<uint8_t> Bytes;   // Header.Length bytes for the events that carry bytes
};

// Reads one event from a connection (blocking). false at the end of the connection
// or on a malformed packet.
bool TapReadEvent(int connection, TapEventRecord& event);

// The name and size of an open record (the size text may be longer than 7 digits).
bool ParseTapOpenRecord(const std::vector<uint8_t>& bytes, std::string& name, long& size);

} // namespace yax
