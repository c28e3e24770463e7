// The ZMODEM frame layer: hex and binary headers (CRC-16 and CRC-32), data subpackets,
// ZDLE escaping both ways, and the header hunt with its garbage limit and cancel rules.
// Both the sender and the receiver stand on it; it reads and writes only through the
// engine host's line layer.
#pragma once

#include "transfer/engines/EngineBase.h"

#include <array>
#include <cstdint>

namespace yax {

// Frame types.
enum ZFrameType : int {
    ZRQINIT = 0, ZRINIT = 1, ZSINIT = 2, ZACK = 3, ZFILE = 4, ZSKIP = 5, ZNAK = 6, ZABORT = 7,
    ZFIN = 8, ZRPOS = 9, ZDATA = 10, ZEOF = 11, ZFERR = 12, ZCRC = 13, ZCHALLENGE = 14,
    ZCOMPL = 15, ZCAN = 16, ZFREECNT = 17, ZCOMMAND = 18, ZSTDERR = 19,
};

// Results of the readers besides frame types and bytes.
constexpr int kZError = -1;
constexpr int kZTimeout = -2;
constexpr int kZCarrierLost = -3;

constexpr uint8_t ZPAD = '*';
constexpr uint8_t ZDLE = 0x18;
constexpr uint8_t ZBIN = 'A';
constexpr uint8_t ZHEX = 'B';
constexpr uint8_t ZBIN32 = 'C';

// Subpacket ends (the character after ZDLE).
constexpr uint8_t ZCRCE = 'h';
constexpr uint8_t ZCRCG = 'i';
constexpr uint8_t ZCRCQ = 'j';
constexpr uint8_t ZCRCW = 'k';
constexpr uint8_t ZRUB0 = 'l';
constexpr uint8_t ZRUB1 = 'm';

// What zreadbyte returns for a subpacket end or a cancel: a flag above the byte range.
constexpr int kGotOr = 0x100;
constexpr int kGotCrcE = kGotOr | ZCRCE;
constexpr int kGotCrcG = kGotOr | ZCRCG;
constexpr int kGotCrcQ = kGotOr | ZCRCQ;
constexpr int kGotCrcW = kGotOr | ZCRCW;
constexpr int kGotCan = kGotOr | kCan;

// Receiver capability flags (ZF0 of ZRINIT).
constexpr uint8_t CANFDX = 0x01;
constexpr uint8_t CANOVIO = 0x02;
constexpr uint8_t CANFC32 = 0x20;
constexpr uint8_t ESCCTL = 0x40;

// Header byte places: positions little-endian in ZP0..ZP3, flags ZF0 in the last byte.
constexpr int ZP0 = 0, ZP1 = 1, ZP2 = 2, ZP3 = 3;
constexpr int ZF0 = 3, ZF1 = 2, ZF2 = 1, ZF3 = 0;

constexpr uint8_t ZCBIN = 1;
constexpr uint8_t ZCACK1 = 1;
constexpr uint8_t ZMPROT = 7;

using ZHeader = std::array<uint8_t, 4>;

void zsetpos(ZHeader& hdr, uint32_t pos);
uint32_t zgetpos(const ZHeader& hdr);
// "ZRQINIT" ... for frame types and the reader results, "ZCRCE" ... for ends.
const char* FrameName(int type);
const char* EndName(int end);

class ZFrames {
public:
    ZFrames(EngineBase& engine) : m_engine(engine), m_host(engine.Host()) {}

    // Sending.
    void zsendbyte(uint8_t c);
    void zshhdr(int type, const ZHeader& hdr);
    // The CRC-32 form when UseCrc32 is set.
    void zsbhdr(int type, const ZHeader& hdr);
    void zsdata(const uint8_t* buf, int length, uint8_t end);
    // The same subpacket in pieces: data as it comes, then the end and the check.
    void zsdataBegin();
    void zsdataPart(const uint8_t* buf, int length);
    void zsdataEnd(uint8_t end);

    // Receiving.
    int zreadbyte();
    int zread7();
    int zgethdr(ZHeader& hdr, bool echo);
    // The end code (kGotCrcE...), or ZCAN, kZTimeout, kZError; RxCount holds the length.
    int zrdata(uint8_t* buf, int max);

    // Settings and state shared with the engines.
    bool EscapeAll = false;
    bool UseCrc32 = false;      // binary headers go out in the CRC-32 form
    int ReceiveTimeout = 100;   // tenths
    int GarbageWindow = 1400;
    bool ZmodemSeen = false;
    uint32_t RxPos = 0;         // the position of the last good header
    int RxCount = 0;            // the length of the last data subpacket
    bool LastRxCrc32 = false;   // the last header received came in the CRC-32 form

private:
    int zgethex();
    int zrhexhdr(ZHeader& hdr);
    int zrbhdr(ZHeader& hdr, bool crc32);
    void zputhex(uint8_t c);
    // Escapes n bytes into out (room for 2n) as zsendbyte would, adding each to the
    // check; the length written.
    template <typename Check>
    int EscapeInto(const uint8_t* in, int n, uint8_t* out, Check& check);
    void DebugFrame(const char* format, int type, uint32_t value);

    EngineBase& m_engine;
    EngineHost& m_host;
    uint8_t m_lastSent = 0;
    bool m_txCrc32 = false;     // the last header sent was binary CRC-32
    uint32_t m_txCrc = 0;       // the check of the subpacket being sent
    int m_txCount = 0;
};

} // namespace yax
