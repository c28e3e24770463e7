// The tap queue's wire format, shared by the terminal (TapQueue) and every tap program.
//
// A tap program binds a Unix-domain SOCK_SEQPACKET socket named by one letter A..J in
// the tap directory (TapDirectory(): $XDG_RUNTIME_DIR/YAX/TRANSFER.TAP, mode 0700),
// taking the first letter that is free, and listens. For every file of a transfer the
// terminal connects to each socket there, sends the file's events and closes the
// connection after the close event: one connection per file and tap. Every packet is
// one event: a TapPacketHeader followed by Length bytes when the event carries bytes
// (codes 0, 1, 3, 4, 8). All fields are in the host's byte order.
//
// Events of one file, in order: hello (8), open (0 upload / 1 download), then data (3
// written, 4 read), seeks (6) and single-byte reads (5), then close (7). A resumed
// download sends the existing contents as data events right after the open event, so
// the tap sees the file from its first byte. Large blocks may come split over several
// data events. A tap ignores codes it does not use.
#pragma once

#include <cstddef>
#include <cstdint>

namespace yax {

enum TapEvent : uint32_t {
    kTapOpenRead = 0,    // bytes: open record with the file's real size
    kTapOpenWrite = 1,   // bytes: open record with the announced size (0 unknown)
    kTapWrite = 3,       // bytes: the data written to the file
    kTapRead = 4,        // bytes: the data read from the file
    kTapGetByte = 5,     // no bytes; Value = the byte read, or -1 at the end of the file
    kTapSeek = 6,        // no bytes; Length = the seek offset (the origin is not passed)
    kTapClose = 7,       // no bytes
    kTapHello = 8,       // bytes: TapHello
};

struct TapPacketHeader {
    uint32_t Code;       // TapEvent
    uint32_t Reserved;   // 0
    int64_t Length;      // bytes that follow; for kTapSeek the offset
    int64_t Value;       // kTapGetByte: 0..255 or -1; otherwise 0
};
static_assert(sizeof(TapPacketHeader) == 24);
static_assert(offsetof(TapPacketHeader, Code) == 0);
static_assert(offsetof(TapPacketHeader, Length) == 8);
static_assert(offsetof(TapPacketHeader, Value) == 16);

// The open record: the file name as the terminal opens it, a zero byte, the size as
// decimal text of at least seven digits with leading zeros, a zero byte. (Sizes of
// 10,000,000 bytes and more keep all their digits: the record is as long as it needs.)

// The hello record, 172 bytes; bytes the texts do not use are zero.
struct TapHello {
    uint32_t Terminal;      // process id of the terminal program: a tap can watch it go
    char Product[33];       // "YAX"
    char Version[135];      // "1.32"
};
static_assert(sizeof(TapHello) == 172);
static_assert(offsetof(TapHello, Product) == 4);
static_assert(offsetof(TapHello, Version) == 37);

constexpr int kTapSockets = 10;          // letters A..J
constexpr std::size_t kTapMaxData = 32768;  // the largest data block in one packet

} // namespace yax
