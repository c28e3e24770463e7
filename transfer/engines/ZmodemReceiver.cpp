#include "transfer/engines/ZmodemReceiver.h"

#include <cstring>

namespace yax {

namespace {

constexpr int kMaxSubpacket = 8192;

ZHeader Pos(uint32_t pos)
{
    ZHeader h;
    zsetpos(h, pos);
    return h;
}

// A remote command for the status line: printable characters only, cut short.
std::string Printable(const uint8_t* text, int n)
{
    std::string out;
    for (int i = 0; i < n && text[i] != 0 && out.size() < 96; ++i)
        out += (text[i] >= 0x20 && text[i] < 0x7F) ? static_cast<char>(text[i]) : '.';
    return out;
}

} // namespace

int ZmodemReceiver::ZReceiverInit()
{
    if (m_engine.Settings().YmodemOnly)
        return 0;
    const int tries = m_frames.ZmodemSeen ? 15 : 5;
    ZHeader hdr{};
    for (int n = 0; n < tries; ++n) {
        ZHeader flags{};
        flags[ZF0] = CANFDX | CANOVIO | CANFC32 | (m_frames.EscapeAll ? ESCCTL : 0);
        m_frames.zshhdr(m_nextType, flags);
        if (m_nextType == ZSKIP)
            m_nextType = ZRINIT;
        for (bool readOn = true; readOn;) {
            readOn = false;
            const int type = m_frames.zgethdr(hdr, false);
            switch (type) {
            case ZSINIT: {
                m_frames.EscapeAll = hdr[ZF0] & ESCCTL;
                const int r = m_frames.zrdata(m_buf.data(), 32);
                if (r == kGotCrcW) {
                    m_attention.assign(reinterpret_cast<const char*>(m_buf.data()),
                                       strnlen(reinterpret_cast<const char*>(m_buf.data()), m_frames.RxCount));
                    m_frames.zshhdr(ZACK, Pos(1));
                } else {
                    m_frames.zshhdr(ZNAK, ZHeader{});
                }
                readOn = true;
                break;
            }
            case ZFILE: {
                m_conversion = hdr[ZF0];
                m_management = hdr[ZF1];
                m_nextType = ZRINIT;
                const int r = m_frames.zrdata(m_info.data(), kMaxSubpacket);
                if (r == kGotCrcW) {
                    m_infoLength = m_frames.RxCount;
                    m_info[static_cast<std::size_t>(m_infoLength)] = 0;
                    return ZFILE;
                }
                m_frames.zshhdr(ZNAK, ZHeader{});
                readOn = true;
                break;
            }
            case ZFIN:
                ZReceiverEnd();
                return ZCOMPL;
            case ZCAN:
                return -1;
            case ZCOMPL:
                readOn = true;
                break;
            case ZFREECNT:
                m_frames.zshhdr(ZACK, Pos(0xFFFFFFFFu));
                readOn = true;
                break;
            case ZCOMMAND: {
                const bool ack1 = hdr[ZF0] & ZCACK1;
                const int r = m_frames.zrdata(m_buf.data(), kMaxSubpacket);
                if (r != kGotCrcW) {
                    m_frames.zshhdr(ZNAK, ZHeader{});
                    readOn = true;
                    break;
                }
                // A remote command is shown and answered as done; it never runs here.
                const std::string text = Printable(m_buf.data(), m_frames.RxCount);
                if (!ack1) {
                    m_host.Message("\033eZCOMMAND (shell):");
                    m_engine.StatusText("  %s", text.c_str());
                }
                m_host.PurgeLine();
                for (int i = 0; i < 20; ++i) {
                    m_frames.zshhdr(ZCOMPL, ZHeader{});
                    if (m_frames.zgethdr(hdr, false) == ZFIN)
                        break;
                }
                ZReceiverEnd();
                if (ack1) {
                    m_host.Message("\033eZCOMMAND (exec):");
                    m_engine.StatusText("  %s", text.c_str());
                }
                return ZCOMPL;
            }
            default:
                break;
            }
        }
    }
    return 0;
}

int ZmodemReceiver::ZReceiveFiles(const std::string& path)
{
    for (;;) {
        const int r = ZReceiveFile(path);
        if (r != ZEOF && r != ZSKIP)
            return -1;
        switch (ZReceiverInit()) {
        case ZFILE: break;
        case ZCOMPL: return 0;
        default: return -1;
        }
    }
}

void ZmodemReceiver::SendAttention()
{
    for (unsigned char c : m_attention) {
        if (c == 0xDD)
            m_host.SendBreak();
        else if (c == 0xDE)
            m_host.Pause(1000);
        else
            m_host.SendLine(c);
    }
    m_host.FlushMo();
}

// Counts one failure down; false (after the status line) when the retries are used up.
bool ZmodemReceiver::Retry(int* retries, int failId)
{
    --*retries;
    m_engine.SetRetryCount(20 - *retries);
    if (*retries < 0) {
        if (failId)
            m_engine.Status(failId);
        return false;
    }
    return true;
}

int ZmodemReceiver::ZReceiveFile(const std::string& path)
{
    ReceivedFileContext context;
    context.PathPrefix = path;
    context.Conversion = m_conversion;
    context.Management = m_management;
    context.CheckName = m_frames.LastRxCrc32 ? "CRC32" : "CRC16";
    m_engine.SetRetryCount(0);
    if (m_host.OpenReceived(m_info.data(), m_infoLength, context) < 0) {
        m_nextType = ZSKIP;
        return ZSKIP;
    }
    m_rxPos = static_cast<uint32_t>(m_host.ResumePosition());
    int retries = 20;
    ZHeader hdr{};
    for (;;) {  // send ZRPOS
        m_frames.zshhdr(ZRPOS, Pos(m_rxPos));
        bool nextHeader = true;
        while (nextHeader) {
            nextHeader = false;
            const int type = m_frames.zgethdr(hdr, false);
            switch (type) {
            case ZNAK:
            case kZTimeout:
                if (!Retry(&retries, 9690))
                    return -1;
                m_frames.zrdata(m_buf.data(), kMaxSubpacket);
                break;
            case ZFILE:
                m_frames.zrdata(m_buf.data(), kMaxSubpacket);
                break;
            case kZError:
                if (!Retry(&retries, 9700))
                    return -1;
                SendAttention();
                break;
            case ZSKIP:
                m_host.CloseReceived();
                m_engine.Status(9705);
                return ZSKIP;
            case ZDATA: {
                if (m_frames.RxPos != m_rxPos) {
                    if (!Retry(&retries, 0))
                        return -1;
                    SendAttention();
                    break;
                }
                for (bool more = true; more;) {
                    more = false;
                    m_host.Progress(EngineProgress::Position, static_cast<long>(m_rxPos));
                    const int r = m_frames.zrdata(m_buf.data(), kMaxSubpacket);
                    switch (r) {
                    case kGotCrcG: case kGotCrcQ: case kGotCrcW: case kGotCrcE:
                        if (m_host.WriteReceived(m_buf.data(), m_frames.RxCount) != 0)
                            return -1;
                        m_rxPos += static_cast<uint32_t>(m_frames.RxCount);
                        retries = 20;
                        m_engine.SetRetryCount(0);
                        if (r == kGotCrcG) {
                            more = true;
                        } else if (r == kGotCrcQ) {
                            m_frames.zshhdr(ZACK, Pos(m_rxPos));
                            more = true;
                        } else if (r == kGotCrcW) {
                            m_frames.zshhdr(ZACK, Pos(m_rxPos));
                            m_host.SendLine(kXon);
                            m_host.FlushMo();
                            nextHeader = true;
                        } else {
                            nextHeader = true;
                        }
                        break;
                    case kZTimeout:
                        if (!Retry(&retries, 9690))
                            return -1;
                        break;
                    case kZError:
                        if (!Retry(&retries, 9700))
                            return -1;
                        SendAttention();
                        break;
                    case ZCAN:
                        m_engine.Status(9715);
                        return -1;
                    default:
                        break;
                    }
                }
                break;
            }
            case ZEOF:
                if (m_frames.RxPos != m_rxPos) {
                    retries = 20;
                    nextHeader = true;
                    break;
                }
                m_host.Progress(EngineProgress::Position, static_cast<long>(m_rxPos));
                if (m_host.CloseReceived() != 0 || m_engine.Settings().AlwaysDiscard) {
                    m_nextType = ZFERR;
                    return -1;
                }
                m_host.Progress(EngineProgress::Done, static_cast<long>(m_rxPos));
                m_engine.Status(9655);
                m_host.Message("\033e");
                return ZEOF;
            default:
                m_engine.Status(9685, type);
                return -1;
            }
        }
    }
}

void ZmodemReceiver::ZReceiverEnd()
{
    m_engine.Status(9725);
    for (int i = 0; i < 3; ++i) {
        m_host.PurgeLine();
        m_frames.zshhdr(ZFIN, ZHeader{});
        if (m_host.ReadLine(100) == 'O') {
            m_host.ReadLine(100);
            return;
        }
    }
}

} // namespace yax
