// The two check values of a packet: the 8-bit B checksum and CRC-16/CCITT-FALSE
// (polynomial 0x1021, start 0xFFFF, no reflection, no final XOR).
#pragma once

#include <cstdint>

namespace yax::bplus {

// One step of the B checksum: rotate-like shift with end-around carry, then add with
// end-around carry.
uint8_t ChecksumAdd(uint8_t sum, uint8_t byte);
// One table-driven CRC step.
uint16_t CrcAdd(uint16_t crc, uint8_t byte);
constexpr uint16_t kCrcStart = 0xFFFF;

// The running check of one packet in either mode.
class PacketCheck {
public:
    void Start(bool crc)
    {
        m_crc = crc;
        m_sum = 0;
        m_value = kCrcStart;
    }
    void Add(uint8_t byte)
    {
        if (m_crc)
            m_value = CrcAdd(m_value, byte);
        else
            m_sum = ChecksumAdd(m_sum, byte);
    }
    uint8_t Sum() const { return m_sum; }
    uint16_t Crc() const { return m_value; }

private:
    bool m_crc = false;
    uint8_t m_sum = 0;
    uint16_t m_value = kCrcStart;
};

} // namespace yax::bplus
