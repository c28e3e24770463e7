// The Kermit packet format: the character encodings of numbers, the three block
// checks, the Send-Init parameters and their negotiation, and the assembly of a packet
// ready for the line (padding, MARK, LEN, SEQ, TYPE, DATA, CHECK, terminator).
// A packet is normal (LEN counts up to 94 characters) or, when both sides agreed to
// long packets, extended (LEN blank, a two-character length and a header check).
#pragma once

#include <cstdint>
#include <string>

namespace yax::kermit {

constexpr uint8_t kSoh = 0x01;
constexpr int kMaxNormal = 94;                  // the largest LEN of a normal packet
constexpr int kMaxLong = 95 * 95 - 1;           // the largest extended length
constexpr int kMyLongMax = 4000;                // the long packet length this side offers
// The sliding window this side offers. With long packets, two in flight hide any
// turn-around shorter than one packet's time on the line; deeper windows made C-Kermit
// slower on a direct line (measured at 115200 bit/s).
constexpr int kMyWindow = 2;
constexpr int kMaxData = kMaxLong;              // no packet's data can be longer

// Capability bits of the first CAPAS character (after unchar).
constexpr int kCapLongPackets = 0x02;
constexpr int kCapWindows = 0x04;
constexpr int kCapMore = 0x01;                  // another CAPAS character follows

inline int tochar(int x) { return x + 32; }
inline int unchar(int c) { return c - 32; }
inline int ctl(int c) { return c ^ 0x40; }

// The block check of the characters from LEN to the end of DATA: type 1 is a 6-bit
// folded sum (one character), 2 a 12-bit sum (two), 3 the CRC-CCITT (three).
int CheckLength(int type);
void BlockCheck(const uint8_t* bytes, int n, int type, uint8_t out[3]);
uint16_t KermitCrc(const uint8_t* bytes, int n);

// What one side says of itself in a Send-Init or in the ACK to one; absent fields have
// the protocol's defaults.
struct InitParams {
    int MaxLength = 94;   // MAXL
    int Timeout = 0;      // TIME, 0 = absent
    int PadCount = 0;     // NPAD
    int PadChar = 0;      // PADC
    int Eol = 13;         // EOL
    int Prefix = '#';     // QCTL: the prefix this side puts before control characters
    int CheckType = 1;    // CHKT
    int Capabilities = 0; // first CAPAS character
    int Window = 1;       // WINDO
    int LongLength = 0;   // MAXLX1 * 95 + MAXLX2, 0 = absent
};

// My parameters as the data of a Send-Init or of its ACK. With extensions the packet
// carries QBIN ('N'), CHKT, REPT (none), CAPAS (long packets), WINDO and the long
// length after the six basic fields; without, only the six.
std::string EncodeInit(const InitParams& mine, bool extensions);
// Reads the remote's parameters, each bounded; a field that is absent or out of range
// keeps its default.
InitParams DecodeInit(const uint8_t* data, int n);

// How this side talks to the remote once the Send-Init exchange is done.
struct LinkParams {
    int MaxLength = 94;   // the longest packet (LEN, or extended length) the remote takes
    int PadCount = 0;
    int PadChar = 0;
    int Eol = 13;
    int SendPrefix = '#'; // the prefix I put before control characters
    int ReceivePrefix = '#'; // the prefix the remote puts before them
    int CheckType = 1;
    bool LongPackets = false;
    int Window = 1;          // packets that may be unacknowledged at once
};

// The parameters both sides use after an exchange of mine and theirs.
LinkParams Negotiate(const InitParams& mine, const InitParams& theirs);

// Appends the whole packet as it goes on the line: the remote's padding, the packet in
// the given check type (extended when long packets are on and the data needs it), the
// remote's terminator. n is at most kMaxData.
void BuildPacket(std::string& out, const LinkParams& link, int checkType, int seq, char type, const uint8_t* data,
                 int n);

// The data characters one packet to the remote may carry in the current link (at
// least four, the longest encoding of one byte).
int DataRoom(const LinkParams& link, int checkType);

} // namespace yax::kermit
