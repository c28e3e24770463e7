// The two checks of the built-in protocols, table-driven with one table step per byte:
// the XMODEM CRC-16 (polynomial 0x1021, initial 0, high byte first on the line) and the
// reflected CRC-32 (polynomial 0xEDB88320, initial and final complement).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace yax {

namespace crcdetail {

constexpr std::array<uint16_t, 256> MakeCrc16Table()
{
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i << 8;
        for (int k = 0; k < 8; ++k)
            c = (c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1;
        t[i] = static_cast<uint16_t>(c);
    }
    return t;
}

constexpr std::array<uint32_t, 256> MakeCrc32Table()
{
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[i] = c;
    }
    return t;
}

inline constexpr auto kCrc16Table = MakeCrc16Table();
inline constexpr auto kCrc32Table = MakeCrc32Table();

// Tables k = 1..3 of the four-bytes-a-step CRC-32: the table step applied k more times.
constexpr std::array<std::array<uint32_t, 256>, 4> MakeCrc32Slices()
{
    std::array<std::array<uint32_t, 256>, 4> t{};
    t[0] = MakeCrc32Table();
    for (int k = 1; k < 4; ++k)
        for (int i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

inline constexpr auto kCrc32Slices = MakeCrc32Slices();

} // namespace crcdetail

constexpr uint16_t Crc16Update(uint16_t crc, uint8_t byte)
{
    return static_cast<uint16_t>(crcdetail::kCrc16Table[(crc >> 8) ^ byte] ^ (crc << 8));
}

// Running value without the final complement; start with 0xFFFFFFFF.
constexpr uint32_t Crc32Update(uint32_t crc, uint8_t byte)
{
    return crcdetail::kCrc32Table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

// The value a CRC-32 running over data and its own four check bytes ends on.
constexpr uint32_t kCrc32Residue = 0xDEBB20E3u;

// The running CRC-32 (no final complement) over a block, four bytes a table step: the
// same value as Crc32Update for each byte.
uint32_t Crc32Block(uint32_t crc, const uint8_t* data, std::size_t n);

uint16_t Crc16(const uint8_t* data, std::size_t n, uint16_t crc = 0);
uint32_t Crc32(const uint8_t* data, std::size_t n);  // with the final complement

} // namespace yax
