// The packet reader: the states of receiving one packet, an ACK, or giving up.
#include "plugins/bplus/BPlusEngine.h"

#include <cstdio>

namespace yax::bplus {

namespace {

enum class State { GetDle, GetB, GetSeq, GetData, GotEtx, CrcLow, Checksum, CheckSeq, SendNak, SendAck, Timeout, Resend };

// Byte waits are cut into pieces of this many tenths so that a Cancel takes effect.
constexpr int kWaitPiece = 10;

} // namespace

int Engine::ReadByte()
{
    if (!m_host || !m_host->getByteWait)
        return PIP_NO_BYTE;
    for (int waited = 0; waited < m_timeout * 10; waited += kWaitPiece) {
        // After Cancel the line is given up for once two errors have been met: every wait
        // fails at once and the reader runs out of attempts quickly.
        if (m_abort && m_progress.Errors() >= 2)
            return PIP_NO_BYTE;
        const int b = m_host->getByteWait(kWaitPiece);
        if (b >= 0 && b <= 255)
            return b;
    }
    return PIP_NO_BYTE;
}

int Engine::ReadUnquoted(bool& raw)
{
    raw = false;
    int b = ReadByte();
    if (b == PIP_NO_BYTE)
        return b;
    if (b != kDle) {
        raw = true;
        return b;
    }
    b = ReadByte();
    if (b == PIP_NO_BYTE)
        return b;
    if (b >= 0x60)
        b += 0x80;
    return b & 0x9F;
}

void Engine::SendAck()
{
    const uint8_t ack[2] = {kDle, static_cast<uint8_t>('0' + m_lastReceived)};
    Put(ack, 2);
}

void Engine::SendNak()
{
    PutByte(kNak);
}

ReadResult Engine::ReadPacket(bool leadInSeen, bool autoAck, bool fromFailure)
{
    State state = leadInSeen ? State::GetSeq : State::GetDle;
    PacketCheck check;
    int seq = 0;
    int b = 0;
    bool raw = false;
    m_errors = 0;
    m_recvLength = 0;
    const int capacity = static_cast<int>(m_recv.size());
    char text[48];

    for (;;) {
        if (m_errors >= m_attempts)
            return ReadResult::Failed;
        switch (state) {
        case State::GetDle:
            if (m_outstanding > 0 && m_receivedSinceSend > m_window + 2 && !m_burstAnswered) {
                state = State::Timeout;
                break;
            }
            b = ReadByte();
            if (b == PIP_NO_BYTE || b == kNak)
                state = State::Timeout;
            else if (b == kDle)
                state = State::GetB;
            else if (b == kEnq)
                state = State::SendAck;
            else if (b == kEtx)
                state = State::SendNak;
            break;

        case State::GetB:
            b = ReadByte();
            if (b == PIP_NO_BYTE) {
                state = State::Timeout;
            } else if (b >= '0' && b <= '9') {
                if (!m_resendRequest) {
                    ProcessAck(b);
                    return ReadResult::Ack;
                }
                // We asked with ENQ ENQ which packet arrived last; the answer comes twice,
                // and the second time it is the one to resend after.
                if (b != m_requestAck) {
                    ProcessAck(b);
                    m_requestAck = b;
                    state = State::GetDle;
                } else {
                    m_resendRequest = false;
                    if (m_outstanding > 0)
                        state = State::Resend;
                    else
                        return ReadResult::Ack;
                }
            } else if (b == 'B') {
                state = State::GetSeq;
            } else if (b == kEnq) {
                state = State::SendAck;
            } else {
                state = State::GetDle; // ';' (the host is busy) and anything else
            }
            break;

        case State::GetSeq:
            b = ReadByte();
            if (b == PIP_NO_BYTE) {
                state = State::SendNak;
            } else if (b == kEnq) {
                state = State::SendAck;
            } else if (b < '0' || b > '9') {
                state = State::SendNak; // not a packet start after all
            } else {
                check.Start(m_crc);
                check.Add(static_cast<uint8_t>(b));
                seq = b - '0';
                m_recvLength = 0;
                state = State::GetData;
            }
            break;

        case State::GetData:
            b = ReadUnquoted(raw);
            if (b == PIP_NO_BYTE)
                state = State::SendNak;
            else if (raw && b == kEtx)
                state = State::GotEtx;
            else if (raw && b == kEnq)
                state = State::SendAck;
            else if (m_recvLength >= capacity)
                state = State::SendNak;
            else {
                m_recv[m_recvLength++] = static_cast<uint8_t>(b);
                check.Add(static_cast<uint8_t>(b));
            }
            break;

        case State::GotEtx:
            check.Add(kEtx);
            b = ReadUnquoted(raw);
            if (b == PIP_NO_BYTE)
                state = State::SendNak;
            else if (raw && b == kEnq)
                state = State::SendAck;
            else
                state = m_crc ? State::CrcLow : State::Checksum;
            break;

        case State::CrcLow:
            check.Add(static_cast<uint8_t>(b));
            b = ReadUnquoted(raw);
            if (b == PIP_NO_BYTE) {
                state = State::SendNak;
            } else if (raw && b == kEnq) {
                state = State::SendAck;
            } else {
                check.Add(static_cast<uint8_t>(b));
                state = check.Crc() == 0 ? State::CheckSeq : State::SendNak;
            }
            break;

        case State::Checksum:
            state = b == check.Sum() ? State::CheckSeq : State::SendNak;
            break;

        case State::CheckSeq: {
            if (m_recvLength == 0) { // no type byte: not a packet
                state = State::SendNak;
                break;
            }
            ++m_receivedSinceSend;
            if (seq == (m_seq + 1) % 10 || m_recv[0] == 'F') {
                m_seq = seq;
                m_lastReceived = seq;
                m_sawPacket = true;
                m_lastPacket.assign(m_recv.begin(), m_recv.begin() + m_recvLength);
                if (autoAck)
                    SendAck();
                return ReadResult::Packet;
            }
            // A repeat of the packet we took last: the host missed our ACK.
            state = seq == m_lastReceived ? State::SendAck : State::SendNak;
            break;
        }

        case State::SendNak:
            std::snprintf(text, sizeof text, "Receive Error (%d)", m_progress.CountError());
            SetInfo(text);
            ++m_errors;
            SendNak();
            state = State::GetDle;
            break;

        case State::SendAck:
            SendAck();
            state = State::GetDle;
            break;

        case State::Timeout:
            if (m_outstanding == 0) {
                state = State::SendNak;
                break;
            }
            std::snprintf(text, sizeof text, "Send Error (%d)", m_progress.CountError());
            SetInfo(text);
            ++m_errors;
            m_resendRequest = true;
            m_requestAck = -1;
            // The ENQ ENQ is our answer to whatever came in: until we send again, a burst
            // of repeated packets costs this one attempt, not all of them.
            m_receivedSinceSend = 0;
            m_burstAnswered = true;
            PutByte(kEnq);
            PutByte(kEnq);
            state = State::GetDle;
            break;

        case State::Resend:
            if (fromFailure)
                return ReadResult::Failed;
            for (int i = 0; i < m_outstanding; ++i) {
                const Slot& slot = m_ring[(m_oldest + i) % kRingSlots];
                Frame(slot.Seq, slot.Data.data(), slot.Length);
            }
            m_receivedSinceSend = 0;
            m_burstAnswered = false;
            state = State::GetDle;
            break;
        }
    }
}

} // namespace yax::bplus
