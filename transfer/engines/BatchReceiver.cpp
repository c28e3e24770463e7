#include "transfer/engines/BatchReceiver.h"

#include "transfer/engines/Crc.h"
#include "transfer/engines/XmodemBlocks.h"

#include <algorithm>
#include <cstring>

namespace yax {

namespace {

constexpr long kUnknownLength = 2000000000L;

} // namespace

BatchReceiver::BatchReceiver(EngineHost& host, const EngineSettings& settings)
    : EngineBase(host, settings), m_frames(*this), m_zmodem(*this, m_frames)
{
    m_frames.ReceiveTimeout = settings.HeaderTimeout > 0 ? settings.HeaderTimeout : 100;
}

int BatchReceiver::Run(const std::string& path)
{
    if (ReceiveFiles(path) != -1)
        return 0;
    SendCancel();
    if (!m_frames.ZmodemSeen)
        SendCancel();
    m_host.FlushMo();
    return 128;
}

int BatchReceiver::Fail()
{
    SendCancel();
    if (m_host.ReceivedIsOpen())
        m_host.CloseReceived();
    return -1;
}

int BatchReceiver::ReceiveFiles(const std::string& path)
{
    m_host.Progress(EngineProgress::Reset, 0);
    if (!m_settings.Zmodem) {
        m_crc = m_settings.XmodemCrc;
        if (m_host.OpenReceivedXmodem(path) < 0)
            return -1;
        if (ReceiveFileBlocks() < 0)
            return Fail();
        return 0;
    }
    Status(9640);
    m_crc = true;
    const int z = m_zmodem.ZReceiverInit();
    if (z == ZFILE)
        return m_zmodem.ZReceiveFiles(path);
    if (z == ZCOMPL)
        return 0;
    if (z != 0)
        return -1;
    for (;;) {
        uint8_t header[1025];
        if (ReceiveHeaderBlock(header) == -1)
            return Fail();
        if (header[0] == 0)
            return 0;
        header[m_blockLength] = 0;
        ReceivedFileContext context;
        context.PathPrefix = path;
        context.YmodemOnly = true;
        context.CheckName = m_crc ? "CRC16" : "checksum";
        if (m_host.OpenReceived(header, m_blockLength, context) == -1)
            return Fail();
        if (ReceiveFileBlocks() == -1)
            return Fail();
    }
}

uint8_t BatchReceiver::RequestChar() const
{
    if (Streaming())
        return 'G';
    return m_crc ? 'C' : kNak;
}

int BatchReceiver::ReceiveHeaderBlock(uint8_t* buf)
{
    m_host.PurgeLine();
    for (;;) {
        m_firstBlock = true;
        m_host.SendLine(RequestChar());
        m_host.FlushMo();
        const int r = ReceiveBlock(buf, 200);
        if (r == 0) {
            m_host.SendLine(kAck);
            m_host.FlushMo();
            return 0;
        }
        if (r != -10)
            return -1;
        ReportErrorId(9735, r);
        m_host.SendLine(kAck);
        m_host.FlushMo();
        m_host.ReadLine(100);
        m_host.Pause(20);
    }
}

int BatchReceiver::ReceiveBlock(uint8_t* buf, int firstTimeout)
{
    SetRetryCount(0);
    m_lastChar = 0;
    int timeout = firstTimeout;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int c = m_host.ReadLine(timeout);
        if (c == kStx || c == kSoh) {
            const int length = c == kStx ? 1024 : 128;
            const int n = m_host.ReadLine(100);
            const int m = n < 0 ? n : m_host.ReadLine(100);
            bool timedOut = n < 0 || m < 0;
            if (!timedOut && n + m != 255) {
                ReportErrorId(9755);
            } else if (!timedOut) {
                for (int i = 0; i < length && !timedOut;) {
                    // What has arrived of the block is taken at once.
                    const uint8_t* in = nullptr;
                    const int at = std::min(m_host.PeekInput(in), length - i);
                    if (at > 0) {
                        std::memcpy(buf + i, in, static_cast<std::size_t>(at));
                        m_host.TakeInput(at);
                        i += at;
                        continue;
                    }
                    const int d = m_host.ReadLine(100);
                    if (d < 0)
                        timedOut = true;
                    else
                        buf[i++] = static_cast<uint8_t>(d);
                }
                bool good = false;
                if (!timedOut && m_crc) {
                    const int hi = m_host.ReadLine(100);
                    const int lo = hi < 0 ? hi : m_host.ReadLine(100);
                    if (lo < 0)
                        timedOut = true;
                    else if (Crc16Update(Crc16Update(Crc16(buf, length), uint8_t(hi)), uint8_t(lo)) != 0)
                        ReportError("CRC");
                    else
                        good = true;
                } else if (!timedOut) {
                    const int sum = m_host.ReadLine(100);
                    uint8_t s = 0;
                    for (int i = 0; i < length; ++i)
                        s = static_cast<uint8_t>(s + buf[i]);
                    if (sum < 0)
                        timedOut = true;
                    else if (sum != s)
                        ReportErrorId(9750);
                    else
                        good = true;
                }
                if (good) {
                    m_firstBlock = false;
                    m_blockLength = length;
                    return n;
                }
            }
            if (timedOut)
                ReportError("TIMEOUT");
        } else if (c == kEot) {
            if (m_host.ReadLine(3) == kLineTimeout)
                return -10;
            ReportErrorId(9765, c);
        } else if (c == kCan) {
            if (m_lastChar == kCan) {
                ReportErrorId(9760);
                return -1;
            }
            m_lastChar = kCan;
            continue;
        } else if (c == kLineTimeout) {
            if (!m_firstBlock)
                ReportError("TIMEOUT");
        } else {
            ReportErrorId(9765, c);
        }
        SetRetryCount(attempt + 1);
        // A failed attempt: let the line fall silent, then ask again.
        m_lastChar = 0;
        while (m_host.ReadLine(10) != kLineTimeout) {
        }
        if (Streaming())
            break;
        if (m_firstBlock) {
            m_host.SendLine(RequestChar());
        } else {
            m_host.SendLine(kNak);
            timeout = 40;
        }
        m_host.FlushMo();
    }
    SendCancel();
    m_host.FlushMo();
    return -1;
}

int BatchReceiver::ReceiveFileBlocks()
{
    m_host.Progress(EngineProgress::Reset, 0);
    m_bytesLeft = m_host.ExpectedSize();
    const long announced = m_bytesLeft;
    m_firstBlock = true;
    int b = 0;
    long k = 0;
    int reply = RequestChar();
    for (;;) {
        if (reply != 0) {
            m_host.SendLine(static_cast<uint8_t>(reply));
            m_host.FlushMo();
        }
        auto& buf = m_blocks[k % 2];
        const int r = ReceiveBlock(buf.data(), b % 128 == 0 ? 200 : 150);
        m_lengths[k % 2] = m_blockLength;
        m_host.Progress(EngineProgress::Position, static_cast<long>(b) * m_blockLength);
        if (r == (b + 1) % 256) {
            ++b;
            // A streaming sender waits for nothing; any error ends the transfer.
            reply = Streaming() ? 0 : kAck;
            if (k > 0) {
                const auto& prev = m_blocks[(k - 1) % 2];
                const long n = std::min<long>(m_lengths[(k - 1) % 2], m_bytesLeft);
                if (m_host.WriteReceived(prev.data(), static_cast<int>(n)) != 0)
                    return -1;
                m_bytesLeft = std::max<long>(m_bytesLeft - n, 0);
            }
            ++k;
            m_host.Progress(EngineProgress::Position, static_cast<long>(b) * m_blockLength);
        } else if (r >= 0 && r == b % 256) {
            ReportErrorId(9740);
            reply = kAck;
        } else if (r == -10) {
            if (k > 0) {
                const auto& last = m_blocks[(k - 1) % 2];
                const int length = m_lengths[(k - 1) % 2];
                long n = std::min<long>(length, m_bytesLeft);
                if (m_settings.ChopPads && m_bytesLeft > length) {
                    n = ChoppedLength(last.data(), length);
                    if (n != length)
                        Status(9650, static_cast<int>(length - n));
                }
                if (m_host.WriteReceived(last.data(), static_cast<int>(n)) != 0)
                    return -1;
                m_bytesLeft = std::max<long>(m_bytesLeft - n, 0);
            }
            if (m_host.CloseReceived() != 0)
                return -1;
            m_host.SendLine(kAck);
            m_host.FlushMo();
            Status(9655);
            m_host.Progress(EngineProgress::Done, announced != kUnknownLength ? announced : kUnknownLength - m_bytesLeft);
            return 0;
        } else if (r == -1 || Streaming()) {
            return -1;
        } else {
            ReportErrorId(9745);
            return -1;
        }
    }
}

} // namespace yax
