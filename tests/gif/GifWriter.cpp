// GIF files made for the tests.
#include "GifWriter.h"

#include <unordered_map>
#include <string>

namespace yax::gif::test {

namespace {

void Word(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void SubBlocks(std::vector<uint8_t>& out, const std::vector<uint8_t>& data, unsigned blockSize)
{
    if (blockSize == 0 || blockSize > 255)
        blockSize = 255;
    for (std::size_t at = 0; at < data.size(); at += blockSize) {
        const std::size_t n = std::min<std::size_t>(blockSize, data.size() - at);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.push_back(0);
}

} // namespace

GifPicture Pattern(unsigned w, unsigned h, unsigned colours, uint32_t seed)
{
    GifPicture p;
    p.Width = w;
    p.Height = h;
    p.Pixels.resize(std::size_t(w) * h);
    uint32_t x = seed;
    for (std::size_t i = 0; i < p.Pixels.size(); ++i) {
        // Runs of a colour with noise between them, so the table gets long strings.
        x = x * 1103515245u + 12345u;
        const unsigned row = static_cast<unsigned>(i / (w ? w : 1));
        const unsigned col = static_cast<unsigned>(i % (w ? w : 1));
        const bool noise = ((x >> 16) & 15) == 0;
        p.Pixels[i] = static_cast<uint8_t>((noise ? (x >> 20) : (row / 3 + col / 5)) % colours);
    }
    return p;
}

std::vector<uint8_t> TestColours(unsigned bits, uint8_t salt)
{
    std::vector<uint8_t> rgb;
    for (unsigned i = 0; i < (1u << bits); ++i) {
        rgb.push_back(static_cast<uint8_t>(i + salt));
        rgb.push_back(static_cast<uint8_t>(255 - i));
        rgb.push_back(static_cast<uint8_t>(i * 7 + salt));
    }
    return rgb;
}

std::vector<int> EncodeLzw(const std::vector<uint8_t>& indices, int minCodeSize, bool clearWhenFull)
{
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    std::vector<int> codes{clear};
    // Key: the code of a string and the index that follows it.
    std::unordered_map<uint32_t, int> table;
    int next = clear + 2;
    int w = -1;
    for (uint8_t c : indices) {
        const int root = c & (clear - 1);
        if (w < 0) {
            w = root;
            continue;
        }
        const uint32_t key = uint32_t(w) << 8 | uint32_t(root);
        const auto found = table.find(key);
        if (found != table.end()) {
            w = found->second;
            continue;
        }
        codes.push_back(w);
        if (next < 4096) {
            table.emplace(key, next++);
        } else if (clearWhenFull) {
            codes.push_back(clear);
            table.clear();
            next = clear + 2;
        }
        w = root;
    }
    if (w >= 0)
        codes.push_back(w);
    codes.push_back(end);
    return codes;
}

std::vector<uint8_t> PackCodes(const std::vector<int>& codes, int minCodeSize)
{
    const int clear = 1 << minCodeSize;
    int size = minCodeSize + 1;
    int freeSlot = clear + 2;
    bool first = true;
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (int code : codes) {
        bits |= uint32_t(code & ((1 << size) - 1)) << count;
        count += size;
        while (count >= 8) {
            out.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
        // The width of the next code, as the decoder's table will have it.
        if (code == clear) {
            size = minCodeSize + 1;
            freeSlot = clear + 2;
            first = true;
        } else if (first) {
            first = false;
        } else if (freeSlot < (1 << size)) {
            ++freeSlot;
            if (freeSlot == (1 << size) && size < 12)
                ++size;
        }
    }
    if (count > 0)
        out.push_back(static_cast<uint8_t>(bits));
    return out;
}

std::vector<uint8_t> InterlaceRows(const std::vector<uint8_t>& pixels, unsigned w, unsigned h)
{
    std::vector<uint8_t> out;
    const unsigned start[4] = {0, 4, 2, 1};
    const unsigned step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (unsigned r = start[pass]; r < h; r += step[pass])
            out.insert(out.end(), pixels.begin() + std::ptrdiff_t(r) * w, pixels.begin() + std::ptrdiff_t(r + 1) * w);
    return out;
}

std::vector<uint8_t> WriteGif(const GifPicture& p)
{
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    Word(out, p.ScreenWidth ? p.ScreenWidth : p.Width);
    Word(out, p.ScreenHeight ? p.ScreenHeight : p.Height + p.Top);
    uint8_t flags = static_cast<uint8_t>(((p.ColourResolution - 1) & 7) << 4);
    if (p.GlobalBits)
        flags |= static_cast<uint8_t>(0x80 | (p.GlobalBits - 1));
    out.push_back(flags);
    out.push_back(0);   // background
    out.push_back(p.Aspect);
    if (p.GlobalBits) {
        const auto table = TestColours(p.GlobalBits);
        out.insert(out.end(), table.begin(), table.end());
    }
    if (p.Extensions) {
        // Graphic control, comment (with a "," and a ";" inside), application extension.
        const uint8_t gce[] = {0x21, 0xF9, 4, 0x05, 10, 0, 3, 0};
        out.insert(out.end(), std::begin(gce), std::end(gce));
        out.push_back(0x21);
        out.push_back(0xFE);
        SubBlocks(out, std::vector<uint8_t>{'m', 'a', 'd', 'e', ',', ' ', 'b', 'y', ';', 't', 'e', 's', 't'}, 5);
        out.push_back(0x21);
        out.push_back(0xFF);
        SubBlocks(out, std::vector<uint8_t>{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'}, 11);
    }
    out.push_back(',');
    Word(out, p.Left);
    Word(out, p.Top);
    Word(out, p.Width);
    Word(out, p.Height);
    uint8_t imageFlags = p.Interlaced ? 0x40 : 0;
    if (p.LocalBits)
        imageFlags |= static_cast<uint8_t>(0x80 | (p.LocalBits - 1));
    out.push_back(imageFlags);
    if (p.LocalBits) {
        const auto table = TestColours(p.LocalBits, 100);
        out.insert(out.end(), table.begin(), table.end());
    }
    const unsigned bits = p.LocalBits ? p.LocalBits : (p.GlobalBits ? p.GlobalBits : 8);
    const int minCodeSize = p.MinCodeSize >= 0 ? p.MinCodeSize : static_cast<int>(bits < 2 ? 2 : bits);
    out.push_back(static_cast<uint8_t>(minCodeSize));
    const int packSize = minCodeSize >= 2 && minCodeSize <= 11 ? minCodeSize : 8;
    std::vector<int> codes = p.Codes;
    if (codes.empty()) {
        const auto rows = p.Interlaced ? InterlaceRows(p.Pixels, p.Width, p.Height) : p.Pixels;
        codes = EncodeLzw(rows, packSize, p.ClearWhenFull);
    }
    SubBlocks(out, PackCodes(codes, packSize), p.BlockSize);
    out.push_back(';');
    return out;
}

} // namespace yax::gif::test
