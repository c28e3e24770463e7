#include "transfer/engines/BatchSender.h"

#include "transfer/engines/XmodemBlocks.h"

#include "app/Platform.h"

#include <algorithm>
#include <cstdio>

namespace yax {

BatchSender::BatchSender(EngineHost& host, const EngineSettings& settings)
    : EngineBase(host, settings), m_frames(*this), m_zmodem(*this, m_frames)
{
    m_frames.ReceiveTimeout = settings.HeaderTimeout > 0 ? settings.HeaderTimeout : 150;
}

int BatchSender::Run(const std::vector<std::string>& files, int* cantOpen)
{
    int exitCode = 0;
    if (m_settings.Zmodem) {
        if (!m_settings.YmodemOnly) {
            m_host.SendLine('r');
            m_host.SendLine('z');
            m_host.SendLine('\r');
            m_host.FlushMo();
        }
        int count = 0;
        long total = 0;
        for (const auto& name : files) {
            const long size = m_host.SendFileSize(name);
            if (size > 0) {
                ++count;
                total += size;
            }
        }
        m_filesLeft = count;
        m_bytesLeft = total;
        const long baud = m_settings.Baud > 0 ? m_settings.Baud : 1;
        const long seconds = total * 11 / baud + count * 5L;
        char text[120];
        std::snprintf(text, sizeof text, LoadMsg(9850), count, count > 1 ? LoadMsg(9855) : "", total,
                      static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
        Status(9845, text);
        if (!m_settings.YmodemOnly)
            m_zmodem.SendZrqinit();
    }
    if (SendBatch(files) == -1) {
        exitCode = 128;
        SendCancel();
    }
    if (cantOpen)
        *cantOpen = m_cantOpen;
    m_host.FlushMo();
    return exitCode;
}

int BatchSender::SendBatch(const std::vector<std::string>& files)
{
    m_crc = false;
    m_firstBlock = true;
    for (const auto& name : files)
        if (SendOneFile(name) == -1)
            return -1;
    if (m_sent > 0) {
        if (m_frames.ZmodemSeen)
            m_zmodem.ZSenderEnd();
        else if (m_settings.Zmodem && SendHeaderBlock("", 0) == -1)
            return -1;
        return 0;
    }
    SendCancel();
    Status(9860);
    return -1;
}

int BatchSender::SendOneFile(const std::string& name)
{
    const long size = m_host.SendFileSize(name);
    if (size <= 0 || m_host.OpenSend(name) < 0) {
        ++m_cantOpen;
        return 0;
    }
    ++m_sent;
    m_host.Progress(EngineProgress::Reset, 0);
    const int r = SendHeaderBlock(name, size);
    if (r == -1)
        return -1;
    if (m_frames.ZmodemSeen)
        return 0;
    if (SendFileBlocks(size) == -1)
        return -1;
    return 0;
}

int BatchSender::SendHeaderBlock(const std::string& name, long size)
{
    Status(9865, name.c_str());
    m_host.Progress(EngineProgress::Name, 0, name.c_str());
    if (!m_settings.Zmodem) {
        m_host.Progress(EngineProgress::Size, size);
        return 0;
    }
    const std::string base = SentName(name);
    Status(9895, name.empty() ? "<END>" : base.c_str());
    if (!m_frames.ZmodemSeen && WaitForNak() != 0)
        return -1;
    int infoLength = 0;
    const auto block = BuildBlockZero(base, size, m_filesLeft, m_bytesLeft, &infoLength, &m_forceLong);
    if (!name.empty()) {
        m_bytesLeft -= size;
        if (--m_filesLeft <= 0)
            m_bytesLeft = 0;
        if (m_bytesLeft < 0)
            m_bytesLeft = 0;
    }
    m_host.Progress(EngineProgress::Size, size);
    if (m_frames.ZmodemSeen)
        return m_zmodem.ZSendFile(block.data(), infoLength, size);
    return SendBlock(block.data(), 0, kXmodemShortBlock) == -1 ? -1 : 0;
}

bool BatchSender::LoneRequest()
{
    // Three character times, at least 1 ms and at most 100 ms (a slow line): text goes
    // on within that, a receiver that asks waits for the block. Should text stall longer
    // (a loaded machine), the block goes out early and is sent again on the real request.
    const long baud = std::max<long>(m_settings.Baud, 300);
    const int quietMs = static_cast<int>(std::clamp<long>((30'000 + baud - 1) / baud, 1, 100));
    m_host.Pause(quietMs);
    return m_host.InCount() == 0;
}

int BatchSender::WaitForNak()
{
    m_lastChar = 0;
    for (;;) {
        const int c = m_host.ReadLine(250);
        if (c == kLineTimeout) {
            ReportErrorId(9900);
            return 1;
        }
        switch (c) {
        case ZPAD: {
            // Without the "**" a driver puts in front, c and d were the receiver's own
            // header start: give it back to the header reader.
            const int d = m_host.ReadLine(10);
            if (d == ZPAD) {
                const int e = m_host.ReadLine(1);
                if (e == ZDLE) {
                    const uint8_t start[3] = {ZPAD, ZPAD, ZDLE};
                    m_host.Unget(start, 3);
                } else if (e >= 0) {
                    const uint8_t back = static_cast<uint8_t>(e);
                    m_host.Unget(&back, 1);
                }
            }
            return m_zmodem.ZSenderInit() < 0 ? -1 : 0;
        }
        // A request is a character on its own; the same letter inside text that goes
        // on (a banner, a prompt) is not one. Waiting a whole second to be sure would
        // cost that second for every file of a batch and once more at its end.
        case 'G':
            if (LoneRequest()) {
                m_streaming = true;
                m_crc = true;
                return 0;
            }
            break;
        case 'C':
            if (LoneRequest()) {
                m_crc = true;
                return 0;
            }
            break;
        case kNak:
            if (LoneRequest())
                return 0;
            break;
        case kCan: {
            const int d = m_host.ReadLine(10);
            if ((d == kCan || m_host.ReadLine(10) == kCan) && m_lastChar == kCan)
                return 1;
            break;
        }
        default:
            break;
        }
        m_lastChar = c;
    }
}

int BatchSender::FillBlock(uint8_t* buf, int length)
{
    int got = 0;
    while (got < length) {
        const int n = m_host.ReadSend(buf + got, length - got);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    if (got == 0)
        return 0;
    PadBlock(buf, got, length);
    return length;
}

int BatchSender::SendFileBlocks(long length)
{
    m_firstBlock = true;
    Debug("wctx:file length=%ld", length);
    for (;;) {
        const int c = m_host.ReadLine(150);
        if (c == kCan) {
            ReportErrorId(9905);
            return -1;
        }
        if (c == 'C' || c == 'G')
            m_crc = true;
        if (c == kNak || c == 'C' || c == 'G' || c == kLineTimeout)
            break;
    }
    int blockLength = (m_settings.Block1k || m_streaming || m_forceLong) ? kXmodemLongBlock : kXmodemShortBlock;
    long sent = 0;
    int number = 0;
    for (;;) {
        if (sent + 896 >= length)
            blockLength = kXmodemShortBlock;
        const int n = FillBlock(m_buf.data(), blockLength);
        if (n < 0) {
            m_host.CloseSend();
            return -1;
        }
        if (n == 0)
            break;
        if (SendBlock(m_buf.data(), ++number, blockLength) == -1)
            return -1;
        sent += blockLength;
        m_host.Progress(EngineProgress::Position, sent);
    }
    m_host.CloseSend();
    bool acked = false;
    for (int i = 0; i < 5 && !acked; ++i) {
        m_host.PurgeLine();
        m_host.SendLine(kEot);
        m_host.FlushMo();
        acked = m_host.ReadLine(150) == kAck;
    }
    if (!acked) {
        ReportErrorId(9910);
        return -1;
    }
    Status(9870);
    m_host.Progress(EngineProgress::Position, sent);
    m_host.Progress(EngineProgress::Done, sent);
    return 0;
}

int BatchSender::SendBlock(const uint8_t* buf, int number, int length)
{
    for (int attempt = 0; attempt < 6; ++attempt) {
        SetRetryCount(attempt);
        const auto block = BuildXmodemBlock(buf, length, number, m_crc);
        m_host.SendBytes(block.data(), static_cast<int>(block.size()));
        m_host.FlushMo();
        if (m_streaming) {
            m_firstBlock = false;
            return 0;
        }
        int c = m_host.ReadLine(150);
        bool draining = false;
        for (;;) {
            if (c == kAck) {
                m_firstBlock = false;
                return 0;
            }
            if (c == kNak || c == 'C') {
                if (c == 'C' && m_firstBlock)
                    m_crc = true;
                ReportErrorId(9920);
                break;
            }
            if (c == kLineTimeout) {
                if (!draining)
                    ReportErrorId(9915);
                break;
            }
            if (c == kCan && m_lastChar == kCan) {
                ReportErrorId(9905);
                return -1;
            }
            if (!draining && c != kCan)
                ReportErrorId(9930, c);
            // Read past noise until a request, a double CAN or silence.
            draining = true;
            m_lastChar = c;
            c = m_host.ReadLine(150);
        }
    }
    ReportErrorId(9935);
    return -1;
}

} // namespace yax
