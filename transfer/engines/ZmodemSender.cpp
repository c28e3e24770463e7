#include "transfer/engines/ZmodemSender.h"

#include <algorithm>

namespace yax {

namespace {

const ZHeader kZero{};

// The piece of a streamed subpacket sent before the next look at the reverse channel:
// 256 bytes, more on a line so fast that this is less than the queue allowed ahead.
constexpr int kSlice = 256;

ZHeader Pos(uint32_t pos)
{
    ZHeader h;
    zsetpos(h, pos);
    return h;
}

} // namespace

ZmodemSender::ZmodemSender(EngineBase& engine, ZFrames& frames)
    : m_engine(engine), m_host(engine.Host()), m_frames(frames)
{
    m_blockLength = engine.Settings().Block1k ? 1024 : 128;
}

void ZmodemSender::SendZrqinit()
{
    m_frames.zshhdr(ZRQINIT, kZero);
}

int ZmodemSender::QueueAhead() const
{
    const long perSecond = std::max<long>(m_engine.Settings().Baud / 10, 30);
    return static_cast<int>(std::max<long>(perSecond / 66, 128));
}

int ZmodemSender::ZSenderInit()
{
    int timeouts = 0;
    ZHeader hdr{};
    for (int n = 0; n < 10; ++n) {
        const int type = m_frames.zgethdr(hdr, true);
        switch (type) {
        case ZCHALLENGE:
            m_frames.zshhdr(ZACK, Pos(m_frames.RxPos));
            break;
        case ZCOMMAND:
            m_frames.zshhdr(ZRQINIT, kZero);
            break;
        case ZRINIT: {
            m_rxFlags = hdr[ZF0];
            m_frames.UseCrc32 = m_wantCrc32 && (m_rxFlags & CANFC32);
            if (m_rxFlags & ESCCTL)
                m_frames.EscapeAll = true;
            m_rxBufferSize = hdr[ZP0] + 256L * hdr[ZP1];
            const long baud = m_engine.Settings().Baud;
            if (baud > 300)
                m_blockLength = 256;
            if (baud > 1200)
                m_blockLength = 512;
            if (baud > 2400)
                m_blockLength = 1024;
            if (m_rxBufferSize != 0 && m_blockLength > m_rxBufferSize)
                m_blockLength = static_cast<int>(std::max<long>(m_rxBufferSize, 32));
            m_engine.Debug("Rxbuflen=%ld blklen=%d", m_rxBufferSize, m_blockLength);
            return 0;
        }
        case ZCAN:
            return -1;
        case kZTimeout:
            if (++timeouts >= 2)
                return -1;
            break;
        case ZRQINIT:
            if (hdr[ZF0] == ZCOMMAND)
                break;
            [[fallthrough]];
        default:
            m_frames.zshhdr(ZNAK, kZero);
            break;
        }
    }
    return -1;
}

void ZmodemSender::SeekTo(uint32_t position)
{
    if (m_host.SeekSend(static_cast<long>(position)) != 0)
        m_failedSeek = true;
}

int ZmodemSender::ZSendFile(const uint8_t* info, int length, long fileSize)
{
    m_fileSize = fileSize;
    m_bufValid = false;
    m_reuse = false;
    m_failedSeek = false;
    ZHeader flags{};
    flags[ZF0] = ZCBIN;
    ZHeader hdr{};
    for (int sends = 0; sends < 20; ++sends) {
        m_frames.zsbhdr(ZFILE, flags);
        m_frames.zsdata(info, length, ZCRCW);
        for (bool again = true; again;) {
            again = false;
            const int type = m_frames.zgethdr(hdr, true);
            switch (type) {
            case ZRINIT: {
                int c;
                while ((c = m_host.ReadLine(200)) >= 0) {
                    if (c == ZPAD) {
                        again = true;
                        break;
                    }
                }
                break;
            }
            case ZSKIP:
                m_host.CloseSend();
                return ZSKIP;
            case ZRPOS:
                m_txPos = m_byteCount = m_frames.RxPos;
                SeekTo(m_txPos);
                m_lastSync = m_txPos - 1;
                m_reuse = false;
                return ZSendData();
            case kZTimeout: case ZABORT: case ZFIN: case ZCAN:
                return -1;
            default:
                break;
            }
        }
    }
    return -1;
}

bool ZmodemSender::CheckReverse(int* answer)
{
    if (m_host.InCount() <= 0)
        return false;
    m_good = 0;
    while (m_host.InCount() > 0) {
        const int c = m_host.ReadLine(100);
        if (c == kCan || c == ZPAD) {
            const int r = ZSyncSender(true);
            if (r == ZACK)
                continue;
            m_frames.zsdata(m_buf.data(), 0, ZCRCE);
            *answer = r;
            return true;
        }
        if (c >= 0 && (c & 0x7F) == kXoff)
            m_host.ReadLine(120);
        ++m_junk;
    }
    return false;
}

bool ZmodemSender::DrainReverse(int* answer)
{
    while (m_host.InCount() > 0) {
        const int c = m_host.ReadLine(1);
        if (c == kCan || c == ZPAD) {
            *answer = ZSyncSender(true);
            return true;
        }
        if ((c & 0x7F) == kXoff)
            m_host.ReadLine(100);
    }
    return false;
}

int ZmodemSender::ZSendData()
{
    m_lastAck = 0;
    m_repeats = 0;
    m_junk = 0;
    m_good = 0;
    m_unlooked = 0;
    int answer = 0;

    for (;;) {  // the again point
        if (m_failedSeek) {
            m_host.CloseSend();
            return -1;
        }
        long rxRemaining = m_rxBufferSize;
        m_frames.zsbhdr(ZDATA, Pos(m_txPos));
        bool act = false;
        for (;;) {
            int n;
            bool atEnd;
            if (m_reuse) {
                n = m_bufLen;
                atEnd = m_bufAtEnd;
            } else {
                if (m_good >= 5 && m_blockLength < 1024) {
                    m_blockLength *= 2;
                    m_good = 0;
                }
                n = 0;
                atEnd = false;
                while (n < m_blockLength) {
                    const int got = m_host.ReadSend(m_buf.data() + n, m_blockLength - n);
                    if (got < 0) {
                        m_host.CloseSend();
                        return -1;
                    }
                    if (got == 0) {
                        atEnd = true;
                        break;
                    }
                    n += got;
                }
                m_bufPos = m_txPos;
                m_bufLen = n;
                m_bufAtEnd = atEnd;
                m_bufValid = true;
            }
            m_reuse = false;

            uint8_t end = ZCRCG;
            if (atEnd)
                end = ZCRCE;
            else if (m_junk > 3 || m_byteCount == m_lastSync)
                end = ZCRCW;
            else if (m_rxBufferSize != 0 && (rxRemaining -= n) <= 0)
                end = ZCRCW;

            m_host.Progress(EngineProgress::Position, static_cast<long>(m_txPos));
            // A streamed subpacket goes out in slices, each sent only when little is
            // queued ahead of the line; a reposition seen meanwhile abandons the rest of
            // it (the receiver hunts for the next header anyway), so an error costs
            // about one subpacket, not everything buffered.
            // Each look at the queue and the reverse channel costs system calls: on a
            // line so fast that the allowance is many subpackets, it comes every half
            // allowance (at most every 16 KB) instead of after every slice.
            bool reverse = false;
            const int slice = std::clamp(QueueAhead(), kSlice, 1024);
            const int lookEvery = std::clamp(QueueAhead() / 2, slice, 16384);
            m_frames.zsdataBegin();
            for (int off = 0; off < n && !reverse; off += slice) {
                const int piece = std::min(slice, n - off);
                m_frames.zsdataPart(m_buf.data() + off, piece);
                m_unlooked += piece;
                if (end == ZCRCG && m_unlooked >= lookEvery) {
                    m_unlooked = 0;
                    m_host.DrainOutput(QueueAhead());
                    reverse = CheckReverse(&answer);
                }
            }
            if (reverse) {
                act = true;
                break;
            }
            m_frames.zsdataEnd(end);
            m_txPos += static_cast<uint32_t>(n);
            m_byteCount += static_cast<uint32_t>(n);

            if (end == ZCRCE)
                break;
            if (end == ZCRCW) {
                m_junk = 0;
                answer = ZSyncSender(false);
                act = true;
                break;
            }
            ++m_good;
        }

        if (!act) {
            // End of file: ZEOF until the receiver is through with it.
            m_host.Progress(EngineProgress::Position, static_cast<long>(m_txPos));
            m_host.Progress(EngineProgress::Done, m_fileSize);
            bool rewind = false;
            for (int tries = 0; tries < 20 && !rewind; ++tries) {
                m_frames.zsbhdr(ZEOF, Pos(m_txPos));
                const int r = ZSyncSender(false);
                switch (r) {
                case ZACK: break;
                case ZRPOS: rewind = true; break;
                case ZRINIT: return 0;
                case ZSKIP: m_host.CloseSend(); return ZSKIP;
                default: m_host.CloseSend(); return -1;
                }
            }
            if (!rewind) {
                m_host.CloseSend();
                return -1;
            }
            continue;
        }

        // Act on the receiver's answer.
        for (;;) {
            switch (answer) {
            case ZRINIT:
                return 0;
            case ZACK:
            case ZRPOS:
                if (DrainReverse(&answer))
                    continue;
                break;
            case ZSKIP:
                m_host.CloseSend();
                return ZSKIP;
            default:
                m_host.CloseSend();
                return -1;
            }
            break;
        }
    }
}

int ZmodemSender::ZSyncSender(bool waitAck)
{
    ZHeader hdr{};
    for (int headers = 0; headers < 100; ++headers) {
        const int type = m_frames.zgethdr(hdr, false);
        switch (type) {
        case ZRINIT:
        case ZSKIP:
            m_host.CloseSend();
            return type;
        case ZACK:
            m_lastAck = m_frames.RxPos;
            if (waitAck || m_lastAck == m_txPos)
                return ZACK;
            break;
        case ZRPOS: {
            const uint32_t pos = m_frames.RxPos;
            if (m_bufValid && pos == m_bufPos)
                m_reuse = true;
            else
                SeekTo(pos);
            m_txPos = m_lastAck = m_byteCount = pos;
            if (pos == m_lastSync) {
                if (++m_repeats > 4 && m_blockLength > 32) {
                    m_blockLength /= 2;
                    m_good = 0;  // five clean subpackets from this change on
                }
            }
            m_lastSync = pos;
            return ZRPOS;
        }
        case ZABORT: case ZFIN: case ZCAN: case kZTimeout: case kZCarrierLost:
            return -1;
        default:
            m_frames.zsbhdr(ZNAK, kZero);
            break;
        }
    }
    return -1;
}

void ZmodemSender::ZSenderEnd()
{
    ZHeader hdr{};
    for (int tries = 0; tries < 10; ++tries) {
        m_frames.zshhdr(ZFIN, kZero);
        const int type = m_frames.zgethdr(hdr, false);
        if (type == ZFIN) {
            m_host.SendLine('O');
            m_host.SendLine('O');
            m_host.FlushMo();
            return;
        }
        if (type == ZCAN || type == kZTimeout)
            return;
    }
}

} // namespace yax
