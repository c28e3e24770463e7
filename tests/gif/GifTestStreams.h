// Event streams for the viewer's tests: what the terminal sends a tap for downloads.
#pragma once

#include "taps/gif/TapStream.h"

#include <string>
#include <vector>

namespace yax::gif::test {

TapElement Hello(uint32_t terminal);
TapElement OpenWrite(const std::string& path, long size = 0);
TapElement Data(const std::vector<uint8_t>& bytes, std::size_t from, std::size_t count);
TapElement Bare(uint32_t code, int64_t length = 0, int64_t value = 0);

// Hello, open, the file in data events of `piece` bytes, close.
std::vector<TapElement> Download(const std::string& path, const std::vector<uint8_t>& file, std::size_t piece,
                                 uint32_t terminal = 4242);

// The elements as a recorded stream.
std::vector<uint8_t> Record(const std::vector<TapElement>& elements);

} // namespace yax::gif::test
