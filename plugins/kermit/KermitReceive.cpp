// The receive state machine: wait for the Send-Init, then file headers, data packets,
// end of file and break. A packet repeated because the remote missed its ACK is
// acknowledged again and not taken twice. When a packet is missing or damaged the
// expected one is asked for again with a NAK, so a noisy line costs one round trip,
// not a remote time-out.
#include "plugins/kermit/KermitCodec.h"
#include "plugins/kermit/KermitSession.h"

#include <algorithm>

namespace yax::kermit {

bool KermitSession::Receive(const char* getName)
{
    m_seq = 0;
    m_tries = 0;
    m_previousTries = 0;
    m_check = 1;
    m_link = LinkParams{};
    std::string request;
    if (getName) {
        // The name goes as typed: the server's file system may tell cases apart.
        for (const char* c = getName; *c; ++c)
            EncodeByte(static_cast<uint8_t>(*c), m_link.SendPrefix, false, request);
        SendPacket('R', 0, request, 1);
    } else {
        // Ask for the Send-Init at once: after an automatic start the trigger took the
        // beginning of the first one, and the sender would otherwise wait out its
        // time-out before sending it again.
        SendPacket('N', 0, std::string(), 1);
    }
    if (m_progress)
        m_progress->Reset();
    SetInfo("Waiting for init parameters");
    char state = 'R';
    std::string failText;
    for (;;) {
        if (const auto done = Settle(state, failText))
            return *done;
        const ReadResult r = Read();
        if (r == ReadResult::Cancelled) {
            state = 'E';
            continue;
        }
        if (r != ReadResult::Packet) {
            if (state == 'R' && getName)
                SendPacket('R', 0, request, 1);
            else if (!SendPacket('N', m_seq, std::string(), state == 'R' ? 1 : m_check))
                state = 'E';
            continue;
        }
        const Packet& p = *m_packet;
        const int prev = (m_seq + 63) % 64;
        if (p.Type == 'E') {
            std::string text;
            DecodeData(p.Data, p.Length, m_link.ReceivePrefix, false, text);
            Fail(text.empty() ? "The remote side stopped the transfer" : text);
            state = 'A';
            continue;
        }
        bool ok = true;
        switch (state) {
        case 'R':
            if (p.Type != 'S') {
                ok = false;
                break;
            }
            TakeInit(p);
            SendPacket('Y', m_seq, MyInitData(), 1);
            m_check = m_link.CheckType;
            m_previousTries = m_tries;
            m_tries = 0;
            m_seq = (m_seq + 1) % 64;
            state = 'F';
            break;
        case 'F':
            if (p.Type == 'F' && p.Seq == m_seq) {
                if (m_progress)
                    m_progress->Reset();
                m_early.clear();
                std::string name;
                DecodeData(p.Data, p.Length, m_link.ReceivePrefix, false, name);
                if (!CreateFile(name)) {
                    SetInfo("Could not create file " + m_fileName);
                    failText = m_error;
                    state = 'E';
                    break;
                }
                if (m_progress) {
                    m_progress->ShowFile(m_fileName);
                    m_progress->ShowSize(-1);
                    m_progress->ShowCount(0, -1);
                    m_progress->ShowMode(ModeText(false));
                }
                SetInfo("Receiving file header");
                SendPacket('Y', m_seq, std::string());
                m_previousTries = m_tries;
                m_tries = 0;
                m_seq = (m_seq + 1) % 64;
                state = 'D';
            } else if (p.Type == 'S' && p.Seq == prev) {
                // The remote missed the ACK of its Send-Init.
                if (++m_previousTries > m_settings.Attempts) {
                    ok = false;
                    break;
                }
                SendPacket('Y', prev, MyInitData(), 1);
                m_tries = 0;
                SetInfo("Receiving init parameters");
            } else if (p.Type == 'Z' && p.Seq == prev) {
                if (++m_previousTries > m_settings.Attempts) {
                    ok = false;
                    break;
                }
                SendPacket('Y', prev, std::string());
                m_tries = 0;
                SetInfo("Receiving EOF");
            } else if (p.Type == 'B' && p.Seq == m_seq) {
                SendPacket('Y', m_seq, std::string());
                SetInfo("Receiving break");
                state = 'C';
            } else {
                ok = false;
            }
            break;
        case 'D':
            if (p.Type == 'D' && m_link.Window > 1) {
                if (!ReceiveWindowed(p)) {
                    failText = m_error;
                    state = 'E';
                }
            } else if (p.Type == 'D' && p.Seq == m_seq) {
                if (!WriteData(p.Data, p.Length)) {
                    failText = m_error;
                    state = 'E';
                    break;
                }
                SendPacket('Y', m_seq, std::string());
                m_previousTries = m_tries;
                m_tries = 0;
                m_seq = (m_seq + 1) % 64;
                SetInfo("Receiving data packets");
            } else if ((p.Type == 'D' || p.Type == 'F') && p.Seq == prev) {
                // A repetition: acknowledged again, not written again. The ACK carries
                // no data: an X or Z there would ask the sender to stop.
                if (++m_previousTries > m_settings.Attempts) {
                    ok = false;
                    break;
                }
                SendPacket('Y', prev, std::string());
                m_tries = 0;
                SetInfo(p.Type == 'D' ? "Receiving data packet again" : "Receiving file header");
            } else if (p.Type == 'Z' && p.Seq == m_seq) {
                SendPacket('Y', m_seq, std::string());
                CloseFile();
                m_seq = (m_seq + 1) % 64;
                m_previousTries = m_tries;
                m_tries = 0;
                SetInfo("Receiving EOF");
                state = 'F';
            } else {
                ok = false;
            }
            break;
        default:
            break;
        }
        if (!ok) {
            Fail(std::string("Unexpected packet ") + p.Type);
            state = 'A';
        }
    }
}

bool KermitSession::ReceiveWindowed(const Packet& p)
{
    const int window = m_link.Window;
    const int offset = (p.Seq - m_seq + 64) % 64;
    if (offset == 0) {
        if (!WriteData(p.Data, p.Length))
            return false;
        SendPacket('Y', p.Seq, std::string());
        m_seq = (m_seq + 1) % 64;
        // Packets that came early follow in order.
        for (auto it = m_early.find(m_seq); it != m_early.end(); it = m_early.find(m_seq)) {
            if (!WriteData(reinterpret_cast<const uint8_t*>(it->second.data()), static_cast<int>(it->second.size())))
                return false;
            m_early.erase(it);
            m_seq = (m_seq + 1) % 64;
        }
        m_tries = 0;
        SetInfo("Receiving data packets");
    } else if (offset < window) {
        if (!m_early.count(p.Seq)) {
            // Ask once for each packet missing before this one, from the last one held on.
            int highest = 0;
            for (const auto& held : m_early)
                highest = std::max(highest, (held.first - m_seq + 64) % 64);
            for (int k = m_early.empty() ? 0 : highest + 1; k < offset; ++k)
                SendPacket('N', (m_seq + k) % 64, std::string());
            m_early[p.Seq].assign(reinterpret_cast<const char*>(p.Data), static_cast<std::size_t>(p.Length));
        }
        SendPacket('Y', p.Seq, std::string());
        m_tries = 0;
    } else if (64 - offset <= window) {
        // Taken already: its ACK was lost.
        SendPacket('Y', p.Seq, std::string());
        SetInfo("Receiving data packet again");
    }
    return true;
}

} // namespace yax::kermit
