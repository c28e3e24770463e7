// The send state machine: Send-Init, then for each file its header, the data packets
// and the end of file, then the break. Stop and wait: each packet goes out again until
// it is acknowledged or its tries are used up.
#include "plugins/kermit/KermitCodec.h"
#include "plugins/kermit/KermitSession.h"

#include <algorithm>
#include <deque>

namespace yax::kermit {

namespace {

std::string BaseName(const std::string& path)
{
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

bool KermitSession::Send(PipFileList list)
{
    m_seq = 0;
    m_tries = 0;
    m_check = 1;
    m_fileIndex = 0;
    m_link = LinkParams{};
    char state = 'S';
    std::string fileHeader;
    for (;;) {
        if (const auto done = Settle(state, std::string()))
            return *done;
        bool sent = false;
        switch (state) {
        case 'S': sent = SendPacket('S', m_seq, MyInitData(), 1); break;
        case 'F': sent = SendPacket('F', m_seq, fileHeader); break;
        case 'D': sent = SendPacket('D', m_seq, m_data); break;
        case 'Z': sent = SendPacket('Z', m_seq, std::string()); break;
        case 'B': sent = SendPacket('B', m_seq, std::string()); break;
        default: break;
        }
        if (!sent) {
            state = 'E';
            continue;
        }
        const ReadResult r = Read();
        if (r == ReadResult::Cancelled) {
            state = 'E';
            continue;
        }
        if (r != ReadResult::Packet)
            continue;   // time-out or damaged: send it again
        const Packet& p = *m_packet;
        if (p.Type == 'E') {
            std::string text;
            DecodeData(p.Data, p.Length, m_link.ReceivePrefix, false, text);
            Fail(text.empty() ? "The remote side stopped the transfer" : text);
            state = 'A';
            continue;
        }
        if (p.Type != 'Y' && p.Type != 'N') {
            Fail(std::string("Unexpected packet type ") + p.Type);
            state = 'A';
            continue;
        }
        if (!Acknowledged(state != 'S'))
            continue;   // another number, or a NAK of the Send-Init: send it again
        m_tries = 0;
        m_seq = (m_seq + 1) % 64;
        switch (state) {
        case 'S':
            TakeInit(p);
            m_check = m_link.CheckType;
            if (!OpenNextFile(list)) {
                if (m_error.empty())
                    Fail("No file to send");
                state = 'A';
                break;
            }
            fileHeader.clear();
            for (unsigned char ch : BaseName(m_fileName))
                EncodeByte(ch, m_link.SendPrefix, m_sevenBit, fileHeader);
            state = 'F';
            break;
        case 'F':
            if (m_link.Window > 1) {
                state = SendWindowed();
                break;
            }
            EncodeNext();
            state = m_data.empty() ? 'Z' : 'D';
            break;
        case 'D':
            if (m_progress)
                m_progress->ShowCount(m_count, m_size);
            state = EncodeNext() ? 'D' : 'Z';
            break;
        case 'Z':
            CloseFile();
            if (m_progress)
                m_progress->Reset();
            if (!list[m_fileIndex]) {
                state = 'B';
                break;
            }
            if (!OpenNextFile(list)) {
                state = 'A';
                break;
            }
            fileHeader.clear();
            for (unsigned char ch : BaseName(m_fileName))
                EncodeByte(ch, m_link.SendPrefix, m_sevenBit, fileHeader);
            state = 'F';
            break;
        case 'B':
            state = 'C';
            break;
        default:
            break;
        }
    }
}

char KermitSession::SendWindowed()
{
    struct Pending {
        int Seq;
        std::string Data;
        bool Acked;
        int Tries;
    };
    std::deque<Pending> window;
    bool end = false;
    for (;;) {
        while (!end && static_cast<int>(window.size()) < m_link.Window) {
            if (!EncodeNext()) {
                end = true;
                break;
            }
            window.push_back({m_seq, m_data, false, 1});
            if (!SendPacket('D', m_seq, m_data))
                return 'E';
            m_seq = (m_seq + 1) % 64;
        }
        if (window.empty()) {
            m_tries = 0;
            return 'Z';
        }
        const ReadResult r = Read();
        if (r == ReadResult::Cancelled)
            return 'E';
        if (r != ReadResult::Packet) {
            // Silence: the oldest packet goes again.
            Pending& oldest = window.front();
            if (++oldest.Tries > m_settings.Attempts) {
                Fail("Too many tries");
                return 'A';
            }
            if (!SendPacket('D', oldest.Seq, oldest.Data))
                return 'E';
            continue;
        }
        const Packet& p = *m_packet;
        if (p.Type == 'E') {
            std::string text;
            DecodeData(p.Data, p.Length, m_link.ReceivePrefix, false, text);
            Fail(text.empty() ? "The remote side stopped the transfer" : text);
            return 'A';
        }
        if (p.Type != 'Y' && p.Type != 'N') {
            Fail(std::string("Unexpected packet type ") + p.Type);
            return 'A';
        }
        auto slot = std::find_if(window.begin(), window.end(), [&](const Pending& s) { return s.Seq == p.Seq; });
        if (p.Type == 'Y') {
            if (slot != window.end())
                slot->Acked = true;
        } else if (slot != window.end()) {
            if (++slot->Tries > m_settings.Attempts) {
                Fail("Too many tries");
                return 'A';
            }
            if (!SendPacket('D', slot->Seq, slot->Data))
                return 'E';
        } else if (p.Seq == m_seq) {
            // A NAK for the packet after the window: everything before it arrived.
            for (Pending& s : window)
                s.Acked = true;
        }
        while (!window.empty() && window.front().Acked)
            window.pop_front();
        if (m_progress)
            m_progress->ShowCount(m_count, m_size);
    }
}

} // namespace yax::kermit
