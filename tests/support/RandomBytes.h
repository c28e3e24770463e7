// Random payloads for transfer tests: every byte value, the same for the same seed.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace yax::test {

inline std::string RandomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 r(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(r() & 0xFF);
    return s;
}

} // namespace yax::test
