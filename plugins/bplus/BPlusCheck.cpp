#include "plugins/bplus/BPlusCheck.h"

#include <array>

namespace yax::bplus {

namespace {

constexpr std::array<uint16_t, 256> MakeCrcTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t v = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            v = static_cast<uint16_t>((v & 0x8000) ? (v << 1) ^ 0x1021 : v << 1);
        table[i] = v;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

} // namespace

uint8_t ChecksumAdd(uint8_t sum, uint8_t byte)
{
    unsigned v = static_cast<unsigned>(sum) << 1;
    if (v > 255)
        v = (v & 0xFF) + 1;
    v += byte;
    if (v > 255)
        v = (v & 0xFF) + 1;
    return static_cast<uint8_t>(v);
}

uint16_t CrcAdd(uint16_t crc, uint8_t byte)
{
    return static_cast<uint16_t>((crc << 8) ^ kCrcTable[((crc >> 8) ^ byte) & 0xFF]);
}

} // namespace yax::bplus
