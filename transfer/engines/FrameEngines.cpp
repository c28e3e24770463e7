#include "transfer/engines/FrameEngines.h"

#include "app/Platform.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "transfer/LineLayer.h"
#include "transfer/ReceivedFile.h"
#include "transfer/TransferControl.h"
#include "transfer/TransferEngine.h"
#include "transfer/TransferProgress.h"
#include "transfer/TransferState.h"
#include "transfer/XferFile.h"
#include "transfer/engines/BatchReceiver.h"
#include "transfer/engines/BatchSender.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <vector>

namespace yax {

namespace {

using Clock = std::chrono::steady_clock;

// Output collects here before it goes to the line layer, up to this much (see DrainOutput).
constexpr std::size_t kHoldMax = 16384;

// The engine host over the frame: everything goes through the line layer (which polls
// the windows and carries the abort), the progress window and the tap-aware files.
class FrameHost : public EngineHost {
public:
    FrameHost() { m_out.reserve(kHoldMax); }
    void SendLine(uint8_t byte) override
    {
        m_out.push_back(byte);
        if (m_out.size() >= kHoldMax)
            Release();
    }
    void SendBytes(const uint8_t* bytes, int n) override
    {
        if (n <= 0)
            return;
        m_out.insert(m_out.end(), bytes, bytes + n);
        if (m_out.size() >= kHoldMax)
            Release();
    }
    void FlushMo() override
    {
        Release();
        flushmo();
        Pace();
    }
    void PurgeLine() override { purgeline(); }
    void Unget(const uint8_t* bytes, int n) override { PortUnget(bytes, n); }
    int ReadLine(int tenths) override
    {
        // Nothing the peer may be waiting for stays behind while this side waits.
        if (!m_out.empty())
            FlushMo();
        return readline(tenths);
    }
    int PeekInput(const uint8_t*& data) override { return PeekLine(data); }
    void TakeInput(int n) override { TakeLine(n); }
    int InCount() override { return PortInCount(); }
    void SendBreak() override
    {
        FlushMo();
        PortSendBreak();
    }
    void Pause(int ms) override
    {
        if (!m_out.empty())
            FlushMo();
        for (int waited = 0; waited < ms; waited += 10) {
            Sleep(std::min(10, ms - waited));
            TransferPoll();
        }
    }
    void DrainOutput(int bytes) override
    {
        const long baud = Opt.Baud > 0 ? Opt.Baud : 0;
        // What is collected counts as queued. While the line's account leaves room for
        // it, it stays here: on a line so fast that the allowance is many subpackets
        // (an unthrottled one), they go out together, a system call for up to 16 KB
        // instead of one each.
        long long held = static_cast<long long>(m_out.size()) + m_unpaced;
        if (baud > 0) {
            const auto ahead = std::chrono::duration_cast<std::chrono::microseconds>(m_lineFreeAt - Clock::now());
            if (ahead.count() > 0)
                held += ahead.count() * baud / 10'000'000LL;
        }
        if (held <= bytes)
            return;
        FlushMo();
        for (int rounds = 0; rounds < 2000; ++rounds) {
            int queued = 0;
            if (baud > 0) {
                const auto ahead = std::chrono::duration_cast<std::chrono::microseconds>(m_lineFreeAt - Clock::now());
                if (ahead.count() > 0)
                    queued = static_cast<int>(ahead.count() * baud / 10'000'000LL);
            }
            // The device's own count matters only when the account by the bit rate
            // would let the sender go on (flow control can hold a line back).
            if (queued <= bytes)
                queued = std::max(queued, DeviceQueue());
            if (queued <= bytes || PortInCount() > 0)
                return;
            const long us = (queued - bytes) * 10'000'000L / (baud > 0 ? baud : 115200);
            Sleep(static_cast<int>(std::clamp<long>(us / 1000, 1, 10)));
            TransferPoll();
        }
    }

    void Message(const char* text) override
    {
        // The text is final; a "%" in it must not be read as a conversion.
        std::string format;
        for (const char* p = text; *p; ++p) {
            format += *p;
            if (*p == '%')
                format += '%';
        }
        TransferMessage(format.c_str(), 0);
    }
    void Progress(EngineProgress kind, long value, const char* name) override
    {
        // The window takes a position at most every 50 ms: the engines report one for
        // every subpacket or block, and on a fast line formatting each would cost more
        // than sending it. Any other report shows the last position first.
        if (kind == EngineProgress::Position) {
            const auto now = Clock::now();
            if (now - m_positionShown < std::chrono::milliseconds(50)) {
                m_pendingPosition = value;
                return;
            }
            m_positionShown = now;
            m_pendingPosition = -1;
        } else {
            if (m_pendingPosition >= 0)
                TransferProgress(static_cast<int>(EngineProgress::Position), m_pendingPosition);
            m_pendingPosition = -1;
            if (kind == EngineProgress::Reset)
                m_positionShown = {};
        }
        if (kind == EngineProgress::Name)
            TransferProgressName(name ? name : "");
        else
            TransferProgress(static_cast<int>(kind), value);
    }

    long SendFileSize(const std::string& name) override
    {
        struct stat st{};
        if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return -1;
        return static_cast<long>(st.st_size);
    }
    long OpenSend(const std::string& name) override
    {
        CloseSend();
        Transfer.Input = XferOpen(name, "rb", 0);
        if (!Transfer.Input)
            return -1;
        // Larger reads than stdio's own (4 KB): a fast line takes a kilobyte a
        // subpacket. Without a buffer of its own stdio ignores the size asked; this one
        // serves one file at a time (the last one is closed above).
        static std::array<char, 64 * 1024> readBuffer;
        std::setvbuf(Transfer.Input, readBuffer.data(), _IOFBF, readBuffer.size());
        return SendFileSize(name);
    }
    int ReadSend(uint8_t* buf, int n) override
    {
        if (!Transfer.Input)
            return 0;
        const std::size_t got = XferRead(buf, 1, static_cast<std::size_t>(n), Transfer.Input);
        if (got == 0 && std::ferror(Transfer.Input))
            return -1;
        return static_cast<int>(got);
    }
    int SeekSend(long position) override
    {
        return Transfer.Input && XferSeek(Transfer.Input, position, SEEK_SET) == 0 ? 0 : -1;
    }
    void CloseSend() override
    {
        if (Transfer.Input)
            XferClose(Transfer.Input);
        Transfer.Input = nullptr;
    }

    int OpenReceived(const uint8_t* block, int length, const ReceivedFileContext& context) override
    {
        Transfer.PathPrefix = context.PathPrefix;
        Transfer.Conversion = context.Conversion;
        Transfer.Management = context.Management;
        Transfer.LastHeaderCrc32 = std::string(context.CheckName) == "CRC32";
        Transfer.CrcInUse = std::string(context.CheckName) != "checksum";
        Transfer.ResumeSupported = !context.YmodemOnly;
        return OpenReceivedFile(block, static_cast<std::size_t>(length));
    }
    int OpenReceivedXmodem(const std::string& name) override { return OpenXmodemFile(name); }
    long ResumePosition() override { return Transfer.ResumePosition; }
    long ExpectedSize() override { return Transfer.ExpectedSize; }
    int WriteReceived(const uint8_t* data, int n) override
    {
        return WriteReceivedFile(data, static_cast<std::size_t>(n));
    }
    bool ReceivedIsOpen() override { return Transfer.Output != nullptr; }
    int CloseReceived() override { return CloseReceivedFile(); }

    // What an engine sent last without flushing (the cancel sequence of a failed
    // transfer) goes to the line before the host is let go.
    void Finish()
    {
        if (m_out.empty())
            return;
        Release();
        flushmo();
    }

private:
    // Hands what is collected to the line layer (which writes a block at once).
    void Release()
    {
        if (m_out.empty())
            return;
        SendLineBytes(m_out.data(), static_cast<int>(m_out.size()));
        m_unpaced += static_cast<long long>(m_out.size());
        m_out.clear();
    }

    // What the device reports still queued for the line.
    int DeviceQueue()
    {
        // Asked at most every 5 ms: what holds a line back (flow control) lasts longer,
        // and a fast line would otherwise cost a system call for every piece sent.
        const auto now = Clock::now();
        if (now < m_nextDeviceAsk)
            return m_trustOutQueue ? m_lastOutQueue : 0;
        m_nextDeviceAsk = now + std::chrono::milliseconds(5);
        int queued = 0;
        if (!m_trustOutQueue || PortFd() < 0 || ::ioctl(PortFd(), TIOCOUTQ, &queued) != 0)
            return 0;
        // A device whose reported queue does not move for a while is not believed
        // again (a pseudo-terminal can report bytes that never leave).
        if (queued > 0 && queued == m_lastOutQueue) {
            if (++m_outQueueStuck > 50) {
                m_trustOutQueue = false;
                queued = 0;
            }
        } else {
            m_outQueueStuck = 0;
        }
        m_lastOutQueue = queued;
        return queued;
    }

    // What the line still has to send, by the bit rate: a pseudo-terminal or a modem
    // link does not report its queue, so the sender keeps its own account.
    void Pace()
    {
        const long baud = Opt.Baud;
        if (baud <= 0) {
            m_unpaced = 0;  // a line without a rate keeps no account
            return;
        }
        const auto now = Clock::now();
        if (m_lineFreeAt < now)
            m_lineFreeAt = now;
        m_lineFreeAt += std::chrono::microseconds(m_unpaced * 10'000'000LL / baud);
        m_unpaced = 0;
    }

    std::vector<uint8_t> m_out;
    long long m_unpaced = 0;
    bool m_trustOutQueue = true;
    int m_lastOutQueue = 0;
    int m_outQueueStuck = 0;
    Clock::time_point m_nextDeviceAsk{};
    Clock::time_point m_positionShown{};
    long m_pendingPosition = -1;
    Clock::time_point m_lineFreeAt = Clock::now();
};

EngineSettings SettingsFromTransfer()
{
    EngineSettings s;
    s.Send = Transfer.Sending;
    s.Zmodem = Transfer.ZmodemFamily;
    s.YmodemOnly = Transfer.YmodemOnly;
    s.Block1k = Transfer.Block1k;
    s.Verbosity = Transfer.Verbose;
    s.ChopPads = Transfer.ChopPads;
    s.XmodemCrc = Transfer.XmodemCrc;
    s.AlwaysDiscard = Transfer.AlwaysDiscard;
    s.Streaming = Transfer.Streaming;
    s.Baud = Opt.Baud > 0 ? Opt.Baud : 115200;
    return s;
}

int ModemSend()
{
    FrameHost host;
    BatchSender sender(host, SettingsFromTransfer());
    const int r = sender.SendBatch(Transfer.Files);
    host.Finish();
    Transfer.FilesNotOpened = sender.CantOpen();
    Transfer.ZmodemSeen = sender.ZmodemRunning();
    return r;
}

int ModemReceive()
{
    FrameHost host;
    BatchReceiver receiver(host, SettingsFromTransfer());
    const int r = receiver.ReceiveFiles(Transfer.ReceivePath);
    host.Finish();
    Transfer.ZmodemSeen = receiver.ZmodemSeen();
    return r;
}

void ZmodemSendStart()
{
    FrameHost host;
    BatchSender sender(host, SettingsFromTransfer());
    sender.SendZrqinit();
    host.Finish();
}

} // namespace

void RegisterModemEngines()
{
    TransferEngine e;
    e.Send = ModemSend;
    e.Receive = ModemReceive;

    e.Name = "xmodem";
    e.Protocol = 1;
    e.SendInvocation = "sx";
    e.ReceiveInvocation = "rx";
    RegisterTransferEngine(e);

    e.Name = "xmodem-1k";
    e.Protocol = 0;
    e.ExtraFlags = "k";
    RegisterTransferEngine(e);

    e.Name = "ymodem";
    e.Protocol = 2;
    e.SendInvocation = "sb";
    e.ReceiveInvocation = "rb";
    e.ExtraFlags = "k";
    RegisterTransferEngine(e);

    e.Name = "ymodem-g";
    e.Protocol = 0;
    e.ExtraFlags = "kg";
    RegisterTransferEngine(e);

    e.Name = "zmodem";
    e.Protocol = 3;
    e.SendInvocation = "sz";
    e.ReceiveInvocation = "rz";
    e.ExtraFlags = "";
    e.SendStart = ZmodemSendStart;
    RegisterTransferEngine(e);
}

} // namespace yax
