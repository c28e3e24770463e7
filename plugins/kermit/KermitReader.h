// The packet reader: hunts for SOH, reads LEN, SEQ, TYPE (and the extended length of a
// long packet), the data and the block check, and starts over at an SOH met anywhere
// inside a packet, so that a packet cut off by a new one is never taken for data.
// Every field is bounded before use; the data never outgrows the packet buffer.
#pragma once

#include <cstdint>

namespace yax::kermit {

constexpr int kNoByte = 256;

// Where received bytes come from: the line through the host, or memory in tests.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The next byte 0..255, or kNoByte when none came within the byte time-out.
    virtual int NextByte() = 0;
    // The user asked to stop; examined after every byte.
    virtual bool Cancelled() = 0;
};

struct Packet {
    int Seq = 0;
    char Type = 0;
    int Length = 0;              // data characters
    uint8_t Data[95 * 95 + 1];   // NUL after the data
};

enum class ReadResult {
    Packet,     // a packet with a good check
    Nothing,    // the line fell silent
    BadPacket,  // a bad check or a field out of range
    Cancelled,
};

// Reads one packet. checkType is the block check in force; the Send-Init and the
// packets sent before it is agreed (S, I, and a NAK without data) are read with type 1.
// In 7-bit mode every byte is masked to 7 bits.
ReadResult ReadPacket(ByteSource& source, int checkType, bool sevenBit, Packet& packet);

} // namespace yax::kermit
