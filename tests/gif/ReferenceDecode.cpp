// The tests' reference decoder.
#include "ReferenceDecode.h"

#include <cstring>

namespace yax::gif::test {

namespace {

// Cursor over the whole file held in memory. Has(n) tells whether at least n bytes remain after
// `at`, so `at` must never pass the file's size. Word reads a 16-bit little-endian value at an
// absolute offset: bytes 0x34 0x12 give 0x1234.
struct Reader {
    const std::vector<uint8_t>& f;
    std::size_t at = 0;
    bool Has(std::size_t n) const { return f.size() - at >= n; }
    unsigned Word(std::size_t o) const { return f[o] | f[o + 1] << 8; }
};

// Image data: the sub-blocks joined, up to the zero block or the end of the file.
std::vector<uint8_t> JoinBlocks(Reader& r)
{
    // Bytes are gathered until a zero-length block or the end of the file, whichever comes first,
    // and `r.at` is left just past what was read.
    std::vector<uint8_t> data;
    while (r.Has(1)) {
        const unsigned n = r.f[r.at++];
        if (n == 0)
            break;
        // A block cut short by the end of the file gives only what is left. With n = 200 and 50
        // bytes remaining, 50 bytes are taken and `at` ends at the file's size, so the loop stops.
        const std::size_t take = std::min<std::size_t>(n, r.f.size() - r.at);
        data.insert(data.end(), r.f.begin() + std::ptrdiff_t(r.at), r.f.begin() + std::ptrdiff_t(r.at + take));
        r.at += take;
    }
    return data;
}

// Decodes the joined image data with minimum code size `s` into palette indices, one byte per
// pixel. The string table is kept as a vector of strings. `errors` is increased for each code
// above the next free slot, and decoding goes on after such a code.
std::vector<uint8_t> Lzw(const std::vector<uint8_t>& data, int s, int& errors)
{
    // With s = 2, clear is 4 and end is 5, the first free slot is 6, and codes start 3 bits wide.
    const int clear = 1 << s;
    const int end = clear + 1;
    std::vector<std::vector<uint8_t>> dict;
    int size = s + 1;
    // The clear and end codes get table entries too, so `dict.size()` is always the next free
    // slot.
    auto reset = [&] {
        dict.clear();
        for (int i = 0; i < clear + 2; ++i)
            dict.push_back({static_cast<uint8_t>(i)});
        size = s + 1;
    };
    reset();
    std::size_t bit = 0;
    // Codes are read least significant bit first and may cross byte boundaries. When fewer than
    // `size` bits remain it returns -1, and the main loop stops as if an end code had come.
    auto next = [&]() -> int {
        if (bit + size > data.size() * 8)
            return -1;
        int code = 0;
        for (int i = 0; i < size; ++i, ++bit)
            code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
        return code;
    };
    std::vector<uint8_t> out;
    std::vector<uint8_t> prev;
    bool havePrev = false;
    for (int code = next(); code >= 0 && code != end; code = next()) {
        // The first code of the stream, and the first code after a clear, is output as it stands
        // and adds no table entry.
        if (code == clear || !havePrev) {
            if (code == clear) {
                reset();
                // A run of clear codes counts as one.
                while ((code = next()) == clear) {
                }
                if (code < 0 || code == end)
                    break;
            }
            // A first code that names no entry yet is read as index 0 and counts no error.
            if (code >= static_cast<int>(dict.size()))
                code = 0;
            prev = dict[code];
            havePrev = true;
            out.insert(out.end(), prev.begin(), prev.end());
            continue;
        }
        std::vector<uint8_t> cur;
        const bool known = code < static_cast<int>(dict.size());
        if (known) {
            cur = dict[code];
        } else {
            // A code equal to the next free slot is the normal case of a string that repeats its
            // own first byte. A code further out is counted as an error but is decoded the same
            // way, as prev plus prev[0].
            if (code > static_cast<int>(dict.size()))
                ++errors;
            cur = prev;
            cur.push_back(prev[0]);
        }
        out.insert(out.end(), cur.begin(), cur.end());
        // An entry is added only while the table holds fewer than 2^size entries. Once it reaches
        // that count the width grows, up to 12 bits. With s = 2 the table starts at 6 entries;
        // after two additions it holds 8, and codes become 4 bits wide.
        const int limit = 1 << size;
        if (static_cast<int>(dict.size()) < limit) {
            std::vector<uint8_t> entry = prev;
            entry.push_back(cur[0]);
            dict.push_back(entry);
            if (static_cast<int>(dict.size()) == limit && size < 12)
                ++size;
            prev = cur;
        } else if (known) {
            prev = cur;
        }
    }
    return out;
}

} // namespace

// A file under 13 bytes, or one that does not start with "GIF", gives an empty result: Picture is
// false and Fatal is empty. Each image descriptor rebuilds TopDown, so the last image in the file
// is the one returned.
ReferencePicture ReferenceDecode(const std::vector<uint8_t>& file)
{
    ReferencePicture pic;
    Reader r{file};
    if (!r.Has(13) || std::memcmp(file.data(), "GIF", 3) != 0)
        return pic;
    // Byte 12 is the aspect byte of the screen descriptor, and any non-zero value is fatal.
    if (file[12] != 0) {
        pic.Fatal = "Screen descriptor is invalid";
        return pic;
    }
    // Bit 7 of byte 10 marks a global table. Its low three bits plus one give the table's bits.
    const unsigned flags = file[10];
    const unsigned colourCount = (flags & 0x80) ? 256 : 1u << (((flags >> 4) & 7) + 1);
    const unsigned globalBits = (flags & 0x80) ? (flags & 7) + 1 : 0;
    // The header and screen descriptor take 13 bytes, followed by 3 × 2^bits table bytes. With 8
    // bits the first block starts at 13 + 768 = 781.
    r.at = 13 + (globalBits ? 3u << globalBits : 0);
    if (r.at > file.size())
        return pic;
    // ';' ends the file. '!' skips its label byte and then its sub-blocks. Any byte that is not
    // ',' is passed over one at a time.
    while (r.Has(1)) {
        const uint8_t c = file[r.at++];
        if (c == ';')
            break;
        if (c == '!') {
            if (!r.Has(1))
                break;
            ++r.at;
            JoinBlocks(r);
            continue;
        }
        if (c != ',')
            continue;
        if (!r.Has(9))
            break;
        // The descriptor is 9 bytes: left, top, width, height (each 16 bits) and then flags. The
        // left offset is not used.
        const unsigned top = r.Word(r.at + 2);
        const unsigned width = r.Word(r.at + 4);
        const unsigned height = r.Word(r.at + 6);
        const unsigned imageFlags = file[r.at + 8];
        r.at += 9;
        unsigned bits = globalBits;
        // A local table replaces the global one for this image, and its 3 × 2^bits bytes are
        // skipped.
        if (imageFlags & 0x80) {
            bits = (imageFlags & 7) + 1;
            r.at += 3u << bits;
            if (r.at > file.size())
                break;
        } else if (!globalBits) {
            pic.Fatal = "No colormap present for image";
            return pic;
        }
        (void)colourCount;
        pic.Picture = true;
        // Rows are padded to a multiple of 4 pixels: width 10 gives 12 and width 639 gives 640.
        pic.PaddedWidth = (width + 3) / 4 * 4;
        pic.Height = height;
        pic.TableEntries = 1u << bits;
        pic.TopDown.assign(std::size_t(pic.PaddedWidth) * height, 0);
        if (!r.Has(1))
            break;
        const int s = file[r.at++];
        // Minimum code sizes outside 2 to 9 are fatal before any data is read.
        if (s < 2 || s > 9) {
            pic.Fatal = "Bad Code Size";
            return pic;
        }
        const std::vector<uint8_t> pixels = Lzw(JoinBlocks(r), s, pic.Errors);
        // Picture rows in the order the data brings them.
        std::vector<unsigned> order;
        // Interlaced data comes in four passes. For height 8 the row order is 0, 4, 2, 6, 1, 3, 5,
        // 7.
        if (imageFlags & 0x40) {
            for (unsigned r0 = 0; r0 < height; r0 += 8) order.push_back(r0);
            for (unsigned r0 = 4; r0 < height; r0 += 8) order.push_back(r0);
            for (unsigned r0 = 2; r0 < height; r0 += 4) order.push_back(r0);
            for (unsigned r0 = 1; r0 < height; r0 += 2) order.push_back(r0);
        } else {
            for (unsigned r0 = 0; r0 < height; ++r0) order.push_back(r0);
        }
        // With width 0 no pixel is placed, and this also keeps the division below from running
        // with a zero divisor.
        if (width == 0)
            continue;
        // Pixel i goes to column i % width of the (i / width)-th row in `order`, moved down by
        // `top`. Rows that land at or past the height are dropped, pixels after the last listed
        // row are ignored, and pixels the data never reaches stay 0.
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::size_t k = i / width;
            if (k >= order.size())
                break;
            const unsigned row = order[k] + top;
            if (row < height)
                pic.TopDown[std::size_t(row) * pic.PaddedWidth + i % width] = pixels[i];
        }
    }
    return pic;
}

} // namespace yax::gif::test
