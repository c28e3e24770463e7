#include "transfer/engines/Crc.h"

namespace yax {

uint16_t Crc16(const uint8_t* data, std::size_t n, uint16_t crc)
{
    for (std::size_t i = 0; i < n; ++i)
        crc = Crc16Update(crc, data[i]);
    return crc;
}

uint32_t Crc32Block(uint32_t crc, const uint8_t* data, std::size_t n)
{
    const auto& t = crcdetail::kCrc32Slices;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint32_t v = crc ^ (uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16 |
                                  uint32_t(data[i + 3]) << 24);
        crc = t[3][v & 0xFF] ^ t[2][(v >> 8) & 0xFF] ^ t[1][(v >> 16) & 0xFF] ^ t[0][v >> 24];
    }
    for (; i < n; ++i)
        crc = Crc32Update(crc, data[i]);
    return crc;
}

uint32_t Crc32(const uint8_t* data, std::size_t n)
{
    return ~Crc32Block(0xFFFFFFFFu, data, n);
}

} // namespace yax
