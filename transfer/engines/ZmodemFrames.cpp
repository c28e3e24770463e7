#include "transfer/engines/ZmodemFrames.h"

#include "transfer/engines/Crc.h"

#include <algorithm>
#include <cstring>

namespace yax {

namespace {

// How zsendbyte treats a byte when it is not above the control range.
enum EscapeClass : uint8_t { kPlain, kAlways, kCrRule, kWhenAll };

constexpr std::array<uint8_t, 256> MakeEscapeTable()
{
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        if (c & 0x60)
            t[c] = kPlain;
        else if (c == 0x10 || c == 0x11 || c == 0x13 || c == 0x18 || c == 0x90 || c == 0x91 || c == 0x93)
            t[c] = kAlways;
        else if (c == 0x0D || c == 0x8D)
            t[c] = kCrRule;
        else
            t[c] = kWhenAll;
    }
    return t;
}

constexpr auto kEscape = MakeEscapeTable();

// The same rules for a whole block in one mode: kPlain, kAlways, or kCrRule (escaped
// after an "@"); with every control character escaped nothing depends on the byte before.
constexpr std::array<uint8_t, 256> MakeEscapeClass(bool escapeAll)
{
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[c] = kEscape[c];
        if (t[c] == kWhenAll || (t[c] == kCrRule && escapeAll))
            t[c] = escapeAll ? kAlways : kPlain;
    }
    return t;
}

constexpr auto kEscapeClass = MakeEscapeClass(false);
constexpr auto kEscapeClassAll = MakeEscapeClass(true);

// The bytes zreadbyte hands back as they are: not ZDLE, not XON/XOFF (either parity),
// and, when control characters are escaped, none of those either.
constexpr std::array<bool, 256> MakePlainTable(bool escapeAll)
{
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const int low = c & 0x7F;
        t[c] = (c & 0x60) || (!escapeAll && c != ZDLE && low != kXon && low != kXoff);
    }
    return t;
}

constexpr auto kPlainIn = MakePlainTable(false);
constexpr auto kPlainInEscaped = MakePlainTable(true);

constexpr const char* kFrameNames[] = {
    "Carrier Lost", "TIMEOUT", "ERROR",
    "ZRQINIT", "ZRINIT", "ZSINIT", "ZACK", "ZFILE", "ZSKIP", "ZNAK", "ZABORT", "ZFIN", "ZRPOS",
    "ZDATA", "ZEOF", "ZFERR", "ZCRC", "ZCHALENGE", "ZCOMPL", "ZCAN", "ZFREECNT", "ZCOMMAND",
    "ZSTDERR", "xxxxx",
};

constexpr const char kHexDigits[] = "0123456789abcdef";

} // namespace

void zsetpos(ZHeader& hdr, uint32_t pos)
{
    hdr[ZP0] = static_cast<uint8_t>(pos);
    hdr[ZP1] = static_cast<uint8_t>(pos >> 8);
    hdr[ZP2] = static_cast<uint8_t>(pos >> 16);
    hdr[ZP3] = static_cast<uint8_t>(pos >> 24);
}

uint32_t zgetpos(const ZHeader& hdr)
{
    return uint32_t(hdr[ZP0]) | uint32_t(hdr[ZP1]) << 8 | uint32_t(hdr[ZP2]) << 16 | uint32_t(hdr[ZP3]) << 24;
}

const char* FrameName(int type)
{
    if (type < -3 || type > 20)
        return nullptr;
    return kFrameNames[type + 3];
}

const char* EndName(int end)
{
    switch (end & 0xFF) {
    case ZCRCE: return "ZCRCE";
    case ZCRCG: return "ZCRCG";
    case ZCRCQ: return "ZCRCQ";
    case ZCRCW: return "ZCRCW";
    default: return "?";
    }
}

// ---- Sending.

void ZFrames::zsendbyte(uint8_t c)
{
    bool escape = false;
    switch (kEscape[c]) {
    case kPlain: break;
    case kAlways: escape = true; break;
    case kCrRule: escape = EscapeAll || (m_lastSent & 0x7F) == '@'; break;
    case kWhenAll: escape = EscapeAll; break;
    }
    if (escape) {
        m_host.SendLine(ZDLE);
        c ^= 0x40;
    }
    m_lastSent = c;
    m_host.SendLine(c);
}

template <typename Check>
int ZFrames::EscapeInto(const uint8_t* in, int n, uint8_t* out, Check& check)
{
    // Most bytes go out as they are; the few that need a look take the branch. The byte
    // before a CR is the last one written (for the "@"+CR rule).
    const auto& table = EscapeAll ? kEscapeClassAll : kEscapeClass;
    Check running = check;  // a local copy: the byte stores below could alias it
    int o = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t c = in[i];
        running.Add(c);
        const uint8_t kind = table[c];
        if (kind == kPlain) {
            out[o++] = c;
            continue;
        }
        const uint8_t before = o > 0 ? out[o - 1] : m_lastSent;
        if (kind == kAlways || (before & 0x7F) == '@') {
            out[o++] = ZDLE;
            out[o++] = static_cast<uint8_t>(c ^ 0x40);
        } else {
            out[o++] = c;
        }
    }
    if (o > 0)
        m_lastSent = out[o - 1];
    check = running;
    return o;
}

void ZFrames::zputhex(uint8_t c)
{
    m_host.SendLine(static_cast<uint8_t>(kHexDigits[c >> 4]));
    m_host.SendLine(static_cast<uint8_t>(kHexDigits[c & 0x0F]));
}

void ZFrames::DebugFrame(const char* format, int type, uint32_t value)
{
    if (m_engine.Settings().Verbosity == 0)
        return;
    const char* name = FrameName(type);
    m_engine.Debug(format, name ? name : "?", static_cast<unsigned long>(value));
}

void ZFrames::zshhdr(int type, const ZHeader& hdr)
{
    DebugFrame("zshhdr: %s %lx", type, zgetpos(hdr));
    m_host.SendLine(ZPAD);
    m_host.SendLine(ZPAD);
    m_host.SendLine(ZDLE);
    m_host.SendLine(ZHEX);
    zputhex(static_cast<uint8_t>(type));
    uint16_t crc = Crc16Update(0, static_cast<uint8_t>(type));
    for (uint8_t b : hdr) {
        zputhex(b);
        crc = Crc16Update(crc, b);
    }
    zputhex(static_cast<uint8_t>(crc >> 8));
    zputhex(static_cast<uint8_t>(crc));
    m_host.SendLine(0x0D);
    m_host.SendLine(0x0A);
    if (type != ZFIN && type != ZACK)
        m_host.SendLine(kXon);
    m_txCrc32 = false;
    m_host.FlushMo();
}

void ZFrames::zsbhdr(int type, const ZHeader& hdr)
{
    DebugFrame("zsbhdr: %s %lx", type, zgetpos(hdr));
    m_host.SendLine(ZPAD);
    m_host.SendLine(ZDLE);
    if (UseCrc32) {
        m_host.SendLine(ZBIN32);
        zsendbyte(static_cast<uint8_t>(type));
        uint32_t crc = Crc32Update(0xFFFFFFFFu, static_cast<uint8_t>(type));
        for (uint8_t b : hdr) {
            zsendbyte(b);
            crc = Crc32Update(crc, b);
        }
        crc = ~crc;
        for (int i = 0; i < 4; ++i, crc >>= 8)
            zsendbyte(static_cast<uint8_t>(crc));
        m_txCrc32 = true;
    } else {
        m_host.SendLine(ZBIN);
        zsendbyte(static_cast<uint8_t>(type));
        uint16_t crc = Crc16Update(0, static_cast<uint8_t>(type));
        for (uint8_t b : hdr) {
            zsendbyte(b);
            crc = Crc16Update(crc, b);
        }
        zsendbyte(static_cast<uint8_t>(crc >> 8));
        zsendbyte(static_cast<uint8_t>(crc));
        m_txCrc32 = false;
    }
    if (type != ZDATA)
        m_host.FlushMo();
}

void ZFrames::zsdata(const uint8_t* buf, int length, uint8_t end)
{
    zsdataBegin();
    zsdataPart(buf, length);
    zsdataEnd(end);
}

void ZFrames::zsdataBegin()
{
    m_txCrc = m_txCrc32 ? 0xFFFFFFFFu : 0;
    m_txCount = 0;
}

namespace {

struct Crc16Check {
    uint16_t Value;
    void Add(uint8_t c) { Value = Crc16Update(Value, c); }
};

// CRC-32 goes over the block beforehand, four bytes a step.
struct NoCheck {
    void Add(uint8_t) {}
};

} // namespace

void ZFrames::zsdataPart(const uint8_t* buf, int length)
{
    // The data is escaped into a buffer and handed to the line a piece at a time.
    constexpr int kPiece = 1024;
    uint8_t out[2 * kPiece];
    m_txCount += length;
    for (int done = 0; done < length;) {
        const int piece = std::min(kPiece, length - done);
        int o;
        if (m_txCrc32) {
            m_txCrc = Crc32Block(m_txCrc, buf + done, static_cast<std::size_t>(piece));
            NoCheck none;
            o = EscapeInto(buf + done, piece, out, none);
        } else {
            Crc16Check check{static_cast<uint16_t>(m_txCrc)};
            o = EscapeInto(buf + done, piece, out, check);
            m_txCrc = check.Value;
        }
        m_host.SendBytes(out, o);
        done += piece;
    }
}

void ZFrames::zsdataEnd(uint8_t end)
{
    if (m_engine.Settings().Verbosity != 0)
        m_engine.Debug("zsdata: %d %s", m_txCount, EndName(end));
    m_host.SendLine(ZDLE);
    m_host.SendLine(end);
    if (m_txCrc32) {
        uint32_t crc = ~Crc32Update(m_txCrc, end);
        for (int i = 0; i < 4; ++i, crc >>= 8)
            zsendbyte(static_cast<uint8_t>(crc));
    } else {
        const uint16_t crc = Crc16Update(static_cast<uint16_t>(m_txCrc), end);
        zsendbyte(static_cast<uint8_t>(crc >> 8));
        zsendbyte(static_cast<uint8_t>(crc));
    }
    if (end == ZCRCW) {
        m_host.SendLine(kXon);
        m_host.FlushMo();
    }
}

// ---- Receiving.

int ZFrames::zreadbyte()
{
    int c;
    for (;;) {
        c = m_host.ReadLine(ReceiveTimeout);
        if (c < 0)
            return c;
        if (c & 0x60)
            return c;
        if (c == ZDLE)
            break;
        if (c == kXon || c == kXoff || c == (kXon | 0x80) || c == (kXoff | 0x80))
            continue;
        if (EscapeAll)
            continue;
        return c;
    }
    for (;;) {
        c = m_host.ReadLine(ReceiveTimeout);
        // ZDLE was the first CAN; three more may follow before the fifth cancels.
        for (int i = 0; i < 3 && c == kCan; ++i)
            c = m_host.ReadLine(ReceiveTimeout);
        if (c < 0)
            return c;
        switch (c) {
        case kCan: return kGotCan;
        case ZCRCE: case ZCRCG: case ZCRCQ: case ZCRCW: return kGotOr | c;
        case ZRUB0: return 0x7F;
        case ZRUB1: return 0xFF;
        case kXon: case kXoff: case kXon | 0x80: case kXoff | 0x80: continue;
        default: break;
        }
        if (EscapeAll && !(c & 0x60))
            continue;
        if ((c & 0x60) == 0x40)
            return c ^ 0x40;
        if (m_engine.Settings().Verbosity > 1)
            m_host.Message(("Bad escape sequence " + std::to_string(c)).c_str());
        return kZError;
    }
}

int ZFrames::zread7()
{
    for (;;) {
        int c = m_host.ReadLine(ReceiveTimeout);
        if (c < 0)
            return c;
        c &= 0x7F;
        switch (c) {
        case kXon: case kXoff: continue;
        case 0x0D: case 0x0A: case ZDLE: return c;
        default:
            if (EscapeAll && !(c & 0x60))
                continue;
            return c;
        }
    }
}

int ZFrames::zgethex()
{
    int hi = zread7();
    if (hi < 0)
        return hi;
    int n = hi - '0';
    if (n > 9)
        n -= 'a' - ':';
    if (n & ~0x0F)
        return kZError;
    int lo = zread7();
    if (lo < 0)
        return lo;
    int m = lo - '0';
    if (m > 9)
        m -= 'a' - ':';
    if (m & ~0x0F)
        return kZError;
    return n << 4 | m;
}

int ZFrames::zrhexhdr(ZHeader& hdr)
{
    int type = zgethex();
    if (type < 0)
        return type;
    uint16_t crc = Crc16Update(0, static_cast<uint8_t>(type));
    for (auto& b : hdr) {
        int c = zgethex();
        if (c < 0)
            return c;
        b = static_cast<uint8_t>(c);
        crc = Crc16Update(crc, b);
    }
    for (int i = 0; i < 2; ++i) {
        int c = zgethex();
        if (c < 0)
            return c;
        crc = Crc16Update(crc, static_cast<uint8_t>(c));
    }
    if (crc != 0)
        return kZError - 100;  // CRC mismatch, told apart for the message
    if (m_host.ReadLine(1) == 0x0D)
        m_host.ReadLine(1);
    LastRxCrc32 = false;
    return type;
}

int ZFrames::zrbhdr(ZHeader& hdr, bool crc32)
{
    int type = zreadbyte();
    if (type < 0 || type > 0xFF)
        return type;
    uint16_t crc16 = Crc16Update(0, static_cast<uint8_t>(type));
    uint32_t crc = Crc32Update(0xFFFFFFFFu, static_cast<uint8_t>(type));
    for (auto& b : hdr) {
        int c = zreadbyte();
        if (c < 0 || c > 0xFF)
            return c;
        b = static_cast<uint8_t>(c);
        crc16 = Crc16Update(crc16, b);
        crc = Crc32Update(crc, b);
    }
    for (int i = 0; i < (crc32 ? 4 : 2); ++i) {
        int c = zreadbyte();
        if (c < 0 || c > 0xFF)
            return c;
        crc16 = Crc16Update(crc16, static_cast<uint8_t>(c));
        crc = Crc32Update(crc, static_cast<uint8_t>(c));
    }
    if (crc32 ? crc != kCrc32Residue : crc16 != 0)
        return kZError - 100;
    LastRxCrc32 = crc32;
    return type;
}

int ZFrames::zgethdr(ZHeader& hdr, bool echo)
{
    int garbage = GarbageWindow + static_cast<int>(m_engine.Settings().Baud);
    int cancels = 5;
    bool highStar = false;
    int result = kZError;
    int c = 0;

    // The hunt, as states: waiting for "*" (or a cancel), then ZDLE, then the form.
    enum { Hunt, Cancel, Garbage, Star, Form, Done } state = Hunt;
    while (state != Done) {
        switch (state) {
        case Hunt:
            c = m_host.ReadLine(ReceiveTimeout);
            if (c == kLineTimeout) {
                result = kZTimeout;
                state = Done;
            } else if (c == kCan) {
                state = Cancel;
            } else if (c == ZPAD || c == (ZPAD | 0x80)) {
                highStar = c & 0x80;
                state = Star;
            } else {
                state = Garbage;
            }
            break;
        case Cancel:
            if (--cancels <= 0) {
                result = ZCAN;
                state = Done;
                break;
            }
            c = m_host.ReadLine(1);
            if (c == kLineTimeout) {
                state = Hunt;
            } else if (c == ZCRCW) {
                result = kZError;
                state = Done;
            } else if (c == kCan) {
                if (--cancels <= 0) {
                    result = ZCAN;
                    state = Done;
                } else {
                    state = Hunt;
                }
            } else {
                state = Garbage;
            }
            break;
        case Garbage:
            if (--garbage <= 0) {
                m_engine.ReportErrorId(9960);
                result = kZError;
                state = Done;
                break;
            }
            if (echo && m_engine.Settings().Verbosity != 0 && c >= 0)
                m_host.EchoGarbage(static_cast<uint8_t>(c));
            cancels = 5;
            state = Hunt;
            break;
        case Star:
            c = zread7();
            if (c == ZPAD)
                break;
            if (c == kLineTimeout) {
                result = kZTimeout;
                state = Done;
            } else {
                state = c == ZDLE ? Form : Garbage;
            }
            break;
        case Form:
            c = zread7();
            if (c == ZBIN || c == ZBIN32) {
                result = zrbhdr(hdr, c == ZBIN32);
                state = Done;
            } else if (c == ZHEX) {
                result = zrhexhdr(hdr);
                state = Done;
            } else if (c == kCan) {
                state = Cancel;
            } else if (c == kLineTimeout) {
                result = kZTimeout;
                state = Done;
            } else {
                state = Garbage;
            }
            break;
        case Done:
            break;
        }
    }

    if (result == kZError - 100) {
        if (highStar)
            m_engine.ReportErrorId(9975);
        m_engine.ReportErrorId(9980);
        result = kZError;
    } else if (result == kGotCan) {
        result = ZCAN;
    } else if (result > 0xFF || result < kZCarrierLost) {
        result = kZError;
    } else if (result >= 0) {
        ZmodemSeen = true;
        RxPos = zgetpos(hdr);
    }
    if (result == ZNAK || result == ZCAN || result == kZError || result == kZTimeout)
        m_engine.ReportErrorId(9970, FrameName(result));
    const char* name = FrameName(result);
    if (m_engine.Settings().Verbosity != 0) {
        if (name)
            m_engine.Debug("zgethdr: %s %lx", name, static_cast<unsigned long>(RxPos));
        else
            m_engine.Debug("zgethdr: %d %lx", result, static_cast<unsigned long>(RxPos));
    }
    return result;
}

int ZFrames::zrdata(uint8_t* buf, int max)
{
    RxCount = 0;
    const bool crc32 = LastRxCrc32;
    uint16_t crc16 = 0;
    uint32_t crc = 0xFFFFFFFFu;
    int n = 0;
    for (;;) {
        // Plain bytes already received (no escape, no control character) go in as a
        // run; anything else takes the byte-wise way below.
        const uint8_t* in = nullptr;
        const int at = std::min(m_host.PeekInput(in), max - n);
        const auto& plain = EscapeAll ? kPlainInEscaped : kPlainIn;
        int run = 0;
        while (run < at && plain[in[run]])
            ++run;
        if (run > 0) {
            std::memcpy(buf + n, in, static_cast<std::size_t>(run));
            if (crc32) {
                crc = Crc32Block(crc, in, static_cast<std::size_t>(run));
            } else {
                for (int i = 0; i < run; ++i)
                    crc16 = Crc16Update(crc16, in[i]);
            }
            n += run;
            m_host.TakeInput(run);
        }
        int c = zreadbyte();
        if (c >= 0 && c <= 0xFF) {
            if (n >= max) {
                m_engine.ReportErrorId(9950);
                return kZError;
            }
            buf[n++] = static_cast<uint8_t>(c);
            if (crc32)
                crc = Crc32Update(crc, static_cast<uint8_t>(c));
            else
                crc16 = Crc16Update(crc16, static_cast<uint8_t>(c));
            continue;
        }
        if (c == kGotCrcE || c == kGotCrcG || c == kGotCrcQ || c == kGotCrcW) {
            const int end = c;
            crc = Crc32Update(crc, static_cast<uint8_t>(c));
            crc16 = Crc16Update(crc16, static_cast<uint8_t>(c));
            for (int i = 0; i < (crc32 ? 4 : 2); ++i) {
                c = zreadbyte();
                if (c < 0 || c > 0xFF)
                    break;
                crc = Crc32Update(crc, static_cast<uint8_t>(c));
                crc16 = Crc16Update(crc16, static_cast<uint8_t>(c));
            }
            if (c >= 0 && c <= 0xFF) {
                if (crc32 ? crc != kCrc32Residue : crc16 != 0) {
                    m_engine.ReportErrorId(9980);
                    return kZError;
                }
                RxCount = n;
                if (m_engine.Settings().Verbosity != 0)
                    m_engine.Debug(crc32 ? "zrdat32: %d %s" : "zrdata: %d  %s", n, EndName(end));
                return end;
            }
        }
        if (c == kGotCan) {
            m_engine.ReportErrorId(9940);
            return ZCAN;
        }
        if (c == kLineTimeout) {
            m_engine.ReportError("TIMEOUT");
            return kZTimeout;
        }
        m_engine.ReportErrorId(9945);
        return kZError;
    }
}

} // namespace yax
