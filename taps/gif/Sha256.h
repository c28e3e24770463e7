// SHA-256 (FIPS 180-4), for the fingerprints the viewer's dump mode prints.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace yax::gif {

class Sha256 {
public:
    Sha256();
    void Add(const uint8_t* data, std::size_t size);
    std::array<uint8_t, 32> Finish();
    // Hex digest of one buffer.
    static std::string Hex(const uint8_t* data, std::size_t size);

private:
    void Block(const uint8_t* p);
    std::array<uint32_t, 8> m_h;
    std::array<uint8_t, 64> m_buffer{};
    std::size_t m_fill = 0;
    uint64_t m_length = 0;
};

} // namespace yax::gif
