// Makes GIF files for the viewer's tests: a real LZW encoder (variable code length,
// clear codes or a full table left as it is), sub-blocks of a chosen size, interlaced
// row order, global and local colour tables, extensions, and the faults the viewer must
// survive: a non-zero aspect byte, a bad minimum code size, hand-made code streams with
// codes beyond the next free slot, files cut short.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yax::gif::test {

struct GifPicture {
    unsigned Width = 8;
    unsigned Height = 8;
    std::vector<uint8_t> Pixels;        // top row first, Width x Height indices

    unsigned ScreenWidth = 0;           // 0: the picture's size
    unsigned ScreenHeight = 0;
    unsigned ColourResolution = 8;      // 1..8
    unsigned GlobalBits = 8;            // table of 2^bits entries; 0: no global table
    unsigned LocalBits = 0;             // 0: no local table
    uint8_t Aspect = 0;
    unsigned Top = 0;
    unsigned Left = 0;
    bool Interlaced = false;
    bool Extensions = false;            // a graphic control, a comment and an application extension first
    int MinCodeSize = -1;               // -1: from the table size (at least 2)
    bool ClearWhenFull = true;          // false: keep coding with a full 12-bit table
    unsigned BlockSize = 255;           // sub-block length
    std::vector<int> Codes;             // when set: this code stream instead of the encoded pixels
};

// A picture of w x h with a pattern of indices below `colours`.
GifPicture Pattern(unsigned w, unsigned h, unsigned colours, uint32_t seed = 1);

// The colour table written for 2^bits entries: entry i is (i, 255 - i, i * 7) mod 256.
std::vector<uint8_t> TestColours(unsigned bits, uint8_t salt = 0);

std::vector<uint8_t> WriteGif(const GifPicture& picture);

// The LZW codes for indices (including the first clear and the end code).
std::vector<int> EncodeLzw(const std::vector<uint8_t>& indices, int minCodeSize, bool clearWhenFull);

// Packs codes into the byte stream a decoder reads, with each code as wide as the
// decoder's table says at that point.
std::vector<uint8_t> PackCodes(const std::vector<int>& codes, int minCodeSize);

// The rows of the picture in the order an interlaced file stores them.
std::vector<uint8_t> InterlaceRows(const std::vector<uint8_t>& pixels, unsigned w, unsigned h);

} // namespace yax::gif::test
