// Sending: quoting, framing, the send-ahead ring and its acknowledgements, failure packets.
#include "plugins/bplus/BPlusEngine.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace yax::bplus {

namespace {

// The quote set every exchange starts with: ETX, ENQ, DLE, XON, XOFF, NAK.
void DefaultQuoteSet(uint8_t* set)
{
    std::memset(set, 0, 32);
    for (uint8_t c : {kEtx, kEnq, kDle, kXon, kXoff, kNak})
        set[c] = 0x01;
}

} // namespace

int64_t SteadySeconds()
{
    return static_cast<int64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

void Engine::SetClock(std::function<int64_t()> clock)
{
    m_clock = clock ? std::move(clock) : SteadySeconds;
}

Engine::Engine()
{
    DefaultQuoteSet(m_quoteSet);
    m_clock = SteadySeconds;
}

void Engine::Configure(int timeoutSeconds, int attempts, bool enqMessage)
{
    m_timeout = std::clamp(timeoutSeconds, 1, 999);
    m_attempts = std::clamp(attempts, 1, 999);
    m_enqMessage = enqMessage;
}

void Engine::ResetState()
{
    m_window = 0;
    m_seq = 0;
    m_lastReceived = 0;
    m_crc = false;
    m_quoteAll = false;
    m_quoteHigh = false;
    DefaultQuoteSet(m_quoteSet);
    m_oldest = 0;
    m_outstanding = 0;
    m_receivedSinceSend = 0;
    m_burstAnswered = false;
    m_resendRequest = false;
    m_requestAck = -1;
    for (Slot& s : m_ring)
        s = Slot{};
}

void Engine::ResetForEnq()
{
    ResetState();
    // A new session starts from 512-byte blocks, whatever an earlier one agreed on.
    m_packetSize = kDefaultPacketSize;
}

void Engine::PrepareBuffers()
{
    m_send.assign(static_cast<size_t>(m_packetSize), 0);
    m_recv.assign(static_cast<size_t>(m_packetSize), 0);
    m_recvLength = 0;
}

bool Engine::Quotes(uint8_t byte) const
{
    if (byte < 0x20)
        return m_quoteAll || (m_quoteSet[byte] & 0x01);
    if (byte >= 0x80 && byte < 0xA0)
        return m_quoteAll || (m_quoteHigh && (m_quoteSet[byte - 0x80] & 0x10));
    return false;
}

void Engine::QuoteInto(std::vector<uint8_t>& out, uint8_t byte) const
{
    if (!Quotes(byte)) {
        out.push_back(byte);
        return;
    }
    out.push_back(kDle);
    out.push_back(byte < 0x20 ? static_cast<uint8_t>(byte + 0x40) : static_cast<uint8_t>(byte - 0x20));
}

void Engine::Put(const uint8_t* data, int n)
{
    if (!m_host || !m_host->write || n <= 0)
        return;
    m_host->write(reinterpret_cast<const char*>(data), n);
    m_unpumped += n;
    if (m_unpumped >= 100) {
        m_unpumped = 0;
        Pump();
    }
}

void Engine::Pump()
{
    if (m_host && m_host->pumpMessages)
        m_host->pumpMessages();
}

void Engine::Frame(int seq, const uint8_t* data, int length)
{
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(length) * 2 + 8);
    PacketCheck check;
    check.Start(m_crc);
    const uint8_t seqChar = static_cast<uint8_t>('0' + seq);
    out.push_back(kDle);
    out.push_back('B');
    out.push_back(seqChar);
    check.Add(seqChar);
    for (int i = 0; i < length; ++i) {
        QuoteInto(out, data[i]);
        check.Add(data[i]);
    }
    out.push_back(kEtx);
    check.Add(kEtx);
    if (m_crc) {
        QuoteInto(out, static_cast<uint8_t>(check.Crc() >> 8));
        QuoteInto(out, static_cast<uint8_t>(check.Crc() & 0xFF));
    } else {
        QuoteInto(out, check.Sum());
    }
    Put(out.data(), static_cast<int>(out.size()));
}

void Engine::ProcessAck(int seqChar)
{
    const int seq = seqChar - '0';
    for (int i = m_outstanding - 1; i >= 0; --i) {
        const int index = (m_oldest + i) % kRingSlots;
        if (m_ring[index].Seq != seq)
            continue;
        // This packet and every older one arrived.
        for (int k = 0; k <= i; ++k)
            m_ring[(m_oldest + k) % kRingSlots] = Slot{};
        m_oldest = (index + 1) % kRingSlots;
        m_outstanding -= i + 1;
        return;
    }
}

bool Engine::SendPacket(const uint8_t* data, int length)
{
    while (m_outstanding > m_window) {
        if (!AwaitAck())
            return false;
    }
    if (m_outstanding >= kRingSlots)
        return false;
    Slot& slot = m_ring[(m_oldest + m_outstanding) % kRingSlots];
    m_seq = (m_seq + 1) % 10;
    slot.Seq = m_seq;
    slot.Length = length;
    slot.Data.assign(data, data + length);
    ++m_outstanding;
    m_receivedSinceSend = 0;
    m_burstAnswered = false;
    Frame(slot.Seq, slot.Data.data(), length);
    return true;
}

bool Engine::WaitAllAcks()
{
    while (m_outstanding > 0) {
        if (!AwaitAck())
            return false;
    }
    return true;
}

bool Engine::AwaitAck()
{
    const ReadResult r = ReadPacket(false, false);
    // A packet instead of an ACK ends the sending; the host's failure packet is
    // acknowledged like any other.
    if (r == ReadResult::Packet && m_recvLength > 0 && m_recv[0] == 'F')
        SendAck();
    return r == ReadResult::Ack;
}

void Engine::SendFailure(char code, const std::string& text)
{
    std::vector<uint8_t> packet;
    packet.push_back('F');
    packet.push_back(static_cast<uint8_t>(code));
    packet.insert(packet.end(), text.begin(), text.end());
    if (static_cast<int>(packet.size()) > m_packetSize)
        packet.resize(static_cast<size_t>(m_packetSize));
    while (m_outstanding > 0) {
        if (ReadPacket(false, false, true) != ReadResult::Ack)
            break;
    }
    if (m_outstanding >= kRingSlots) { // the host answers nothing: drop what it never took
        m_outstanding = 0;
        m_oldest = 0;
    }
    Slot& slot = m_ring[(m_oldest + m_outstanding) % kRingSlots];
    m_seq = (m_seq + 1) % 10;
    slot.Seq = m_seq;
    slot.Length = static_cast<int>(packet.size());
    slot.Data = packet;
    ++m_outstanding;
    m_receivedSinceSend = 0;
    m_burstAnswered = false;
    Frame(slot.Seq, packet.data(), slot.Length);
    while (ReadPacket(false, true, true) == ReadResult::Packet) {
    }
}

std::string Engine::FailureText()
{
    if (!m_sawPacket || m_lastPacket.empty())
        return "Remote is not responding";
    if (m_lastPacket[0] != 'F') {
        SendFailure('E', "Unexpected packet type");
        return "Unexpected packet type";
    }
    if (m_lastPacket.size() < 2)
        return "Empty error packet from remote";
    std::string text(m_lastPacket.begin() + 2, m_lastPacket.end());
    if (text.size() > 78)
        text.resize(78);
    return text;
}

} // namespace yax::bplus
