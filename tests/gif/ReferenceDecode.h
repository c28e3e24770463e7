// A second, plainly written GIF decoder for the tests: the whole file in memory, the
// image data joined first, the string table as a table of strings. It follows the
// viewer's rules for faulty files, so the two must agree on every test file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yax::gif::test {

struct ReferencePicture {
    bool Picture = false;
    std::string Fatal;
    unsigned PaddedWidth = 0;
    unsigned Height = 0;
    unsigned TableEntries = 0;          // 2^bits of the colour table used
    std::vector<uint8_t> TopDown;       // palette indices, top row first
    int Errors = 0;
};

ReferencePicture ReferenceDecode(const std::vector<uint8_t>& file);

} // namespace yax::gif::test
