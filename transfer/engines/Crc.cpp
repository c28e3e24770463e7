#include "transfer/engines/Crc.h"

namespace yax {

uint16_t Crc16(const uint8_t* data, std::size_t n, uint16_t crc)
{
    for (std::size_t i = 0; i < n; ++i)
        crc = Crc16Update(crc, data[i]);
    return crc;
}

uint32_t Crc32(const uint8_t* data, std::size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i)
        crc = Crc32Update(crc, data[i]);
    return ~crc;
}

} // namespace yax
