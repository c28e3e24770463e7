// Header, image descriptor, colour tables and the variable-length-code LZW decoder.
#include "taps/gif/GifDecoder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>

namespace yax::gif {

namespace {

constexpr int kMaxCodeBits = 12;
// Codes never grow past 12 bits, so the string table has 4096 slots.
constexpr int kTableSize = 1 << kMaxCodeBits;

// A little-endian 16-bit field.
unsigned Word(const uint8_t* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

} // namespace

// Turns LzwDecode's negative results into fatal-error texts. An unknown result gives an empty
// text.
const char* GifDecoder::LzwErrorText(int result)
{
    switch (result) {
    case -20: return "Bad Code Size";
    case -10: return "Out of memory";
    case -4: return "Create Error";
    case -3: return "Open Error";
    case -2: return "Write Error";
    case -1: return "Read Error";
    default: return "";
    }
}

bool GifDecoder::ReadBytes(uint8_t* into, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const int b = Byte();
        if (b < 0) {
            // m_ended stops DecodeFile's block loop and keeps LzwDecode from skipping further.
            m_ended = true;
            return false;
        }
        into[i] = static_cast<uint8_t>(b);
    }
    return true;
}

// Sub-blocks (a length byte, then that many bytes) up to the zero length that ends them.
bool GifDecoder::SkipSubBlocks()
{
    // For example, the bytes 3, x, y, z, 0 are consumed as one sub-block and the terminator.
    for (;;) {
        const int n = Byte();
        if (n < 0) {
            m_ended = true;
            return false;
        }
        if (n == 0)
            return true;
        for (int i = 0; i < n; ++i) {
            if (Byte() < 0) {
                m_ended = true;
                return false;
            }
        }
    }
}

GifFileResult GifDecoder::DecodeFile(const std::string& fileName)
{
    // Per-file state is reset, including the rows placed and the count that PutRow uses to pace
    // repaints.
    m_result = GifFileResult{};
    m_fileName = fileName;
    m_ended = false;
    m_errors = 0;
    m_rowTable.clear();
    m_rowsDone = 0;
    m_state.EventsConsumed = 0;

    if (ReadGifHeader()) {
        // Blocks are read until the ';' trailer, the end of input, a fatal error or a failed
        // image. An extension ('!') has its label byte read and its sub-blocks skipped.
        while (!m_ended && m_result.Fatal.empty()) {
            const int c = Byte();
            if (c < 0 || c == ';')
                break;
            if (c == '!') {
                if (Byte() < 0 || !SkipSubBlocks())
                    break;
            } else if (c == ',') {
                if (!ReadImage())
                    break;
            }
            // Any other byte between the blocks is skipped.
        }
    }
    m_result.Errors = m_errors;
    // Repaints once at the end, but only for a GIF with no fatal error.
    if (m_result.IsGif && m_result.Fatal.empty())
        m_hooks.Repaint();
    return m_result;
}

bool GifDecoder::ReadGifHeader()
{
    uint8_t signature[6];
    // Only "GIF" is compared. The three version bytes are read but ignored.
    if (!ReadBytes(signature, sizeof signature) || std::memcmp(signature, "GIF", 3) != 0)
        return false;
    m_result.IsGif = true;
    // Only now is the previous picture given up: a file that is not a GIF leaves it shown.
    {
        std::lock_guard<std::mutex> lock(m_bitmap.Lock());
        m_bitmap.Clear();
    }

    uint8_t screen[7];
    if (!ReadBytes(screen, sizeof screen))
        return false;
    // The last byte of the GIF logical screen descriptor is the pixel aspect ratio. Any nonzero
    // value is refused here.
    if (screen[6] != 0) {
        Fatal("Screen descriptor is invalid");
        return false;
    }
    m_screenWidth = Word(screen);
    m_screenHeight = Word(screen + 2);
    const unsigned flags = screen[4];
    const unsigned colourResolution = ((flags >> 4) & 7) + 1;
    m_hasGlobal = (flags & 0x80) != 0;
    m_background = screen[5];
    m_global.clear();
    if (m_hasGlobal) {
        // A global table holds 2^(n+1) RGB entries: low bits 7 give 256 entries, 768 bytes.
        m_globalBits = (flags & 7) + 1;
        m_global.resize(std::size_t(3) << m_globalBits);
        if (!ReadBytes(m_global.data(), m_global.size()))
            return false;
        // The colour count is 256 with a global table and 2^resolution without one. SetPalette
        // never sizes the bitmap's table below it.
        m_colourCount = 256;
    } else {
        m_globalBits = 0;
        m_colourCount = 1u << colourResolution;
    }
    return true;
}

bool GifDecoder::SetPalette(const uint8_t* rgb, unsigned bits, unsigned width, unsigned height)
{
    const unsigned tableEntries = 1u << bits;
    // A table larger than the colour count keeps all its entries, so every index the
    // image can use has its colour.
    const unsigned entries = std::max(m_colourCount, tableEntries);
    {
        std::lock_guard<std::mutex> lock(m_bitmap.Lock());
        if (!m_bitmap.Build(rgb, tableEntries, entries, width, height))
            return false;
    }
    char title[300];
    // The title shows the padded width and the number of entries taken from the file; snprintf
    // cuts it at 299 characters.
    std::snprintf(title, sizeof title, "%s.GIF %ux%ux%u", m_fileName.c_str(), m_bitmap.PaddedWidth(), height,
                  tableEntries);
    m_result.Title = title;
    m_result.Picture = true;
    // Called after the lock is released.
    m_hooks.PictureBuilt(m_result.Title, m_bitmap.PaddedWidth(), height);
    return true;
}

void GifDecoder::BuildRowTable(unsigned height, unsigned top, bool interlaced)
{
    m_rowTable.clear();
    m_rowTable.reserve(height);
    m_imageHeight = height;
    // Gives, for each decoded row in order, the picture row it belongs to. top is added to every
    // entry, and PutRow skips any row at or beyond the image height.
    if (!interlaced) {
        for (unsigned r = 0; r < height; ++r)
            m_rowTable.push_back(r + top);
        return;
    }
    static constexpr unsigned kStart[4] = {0, 4, 2, 1};
    static constexpr unsigned kStep[4] = {8, 8, 4, 2};
    // Interlaced passes start at rows 0, 4, 2, 1 with steps 8, 8, 4, 2. Height 10 gives the order
    // 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    for (int pass = 0; pass < 4; ++pass)
        for (unsigned r = kStart[pass]; r < height; r += kStep[pass])
            m_rowTable.push_back(r + top);
}

bool GifDecoder::ReadImage()
{
    uint8_t d[9];
    if (!ReadBytes(d, sizeof d))
        return false;
    // Bytes 0..1 (the left position) are not used.
    const unsigned top = Word(d + 2);
    const unsigned width = Word(d + 4);
    const unsigned height = Word(d + 6);
    const unsigned flags = d[8];
    const bool interlaced = (flags & 0x40) != 0;

    std::vector<uint8_t> local;
    const uint8_t* table = nullptr;
    unsigned bits = 0;
    // A local table takes precedence over the global one. With neither, the image cannot be shown.
    if (flags & 0x80) {
        bits = (flags & 7) + 1;
        local.resize(std::size_t(3) << bits);
        if (!ReadBytes(local.data(), local.size()))
            return false;
        table = local.data();
    } else if (m_hasGlobal) {
        table = m_global.data();
        bits = m_globalBits;
    } else {
        Fatal("No colormap present for image");
        return false;
    }
    if (!SetPalette(table, bits, width, height)) {
        Fatal("Out of memory");
        return false;
    }
    try {
        // reserve may throw bad_alloc for a large height.
        BuildRowTable(height, top, interlaced);
    } catch (const std::bad_alloc&) {
        Fatal("Not enough memory for interleave table");
        return false;
    }
    m_rowsDone = 0;

    // The window changes the mode under the bitmap's lock, so it is read under it too.
    bool truePalette = false;
    {
        std::lock_guard<std::mutex> lock(m_bitmap.Lock());
        const int mode = m_state.PaletteMode;
        // Mono turns the table grey before any row is decoded. The true-palette hook is called
        // after the lock is released.
        if (mode == kMonoPalette)
            m_bitmap.ToGrey();
        truePalette = mode == kTruePalette;
    }
    if (truePalette)
        m_hooks.RealizeTruePalette();

    const int rc = LzwDecode(width);
    // LzwDecode also returns 0 when the input ends, so only its error codes are fatal.
    if (rc != 0) {
        Fatal(LzwErrorText(rc));
        return false;
    }
    return true;
}

int GifDecoder::LzwDecode(unsigned width)
{
    // The initial code size. Values 2..9 are accepted, so the first codes are 3 to 10 bits wide.
    const int s = Byte();
    if (s < 0) {
        m_ended = true;
        return 0;
    }
    if (s < 2 || s > 9)
        return kBadCodeSize;
    std::vector<uint8_t> line;
    try {
        line.resize(std::size_t(width) + 1);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }

    // For s = 8: clear is 256, end is 257, the first free slot is 258, and codes start at 9 bits
    // with limit 512.
    const int clear = 1 << s;
    const int end = clear + 1;
    int codeSize = s + 1;
    int freeSlot = clear + 2;
    int limit = 1 << codeSize;

    // Every entry above the roots points to a smaller code, so a string walk ends at a
    // root within kTableSize steps.
    std::array<uint16_t, kTableSize> prefix{};
    std::array<uint8_t, kTableSize> suffix{};
    // One slot more than the table, because a walk of the whole chain may also push firstChar.
    std::array<uint8_t, kTableSize + 1> stack{};
    for (int i = 0; i < clear; ++i)
        suffix[i] = static_cast<uint8_t>(i);

    uint32_t bits = 0;
    int bitCount = 0;
    int blockLeft = 0;
    bool blocksOver = false;   // the zero-length block that ends the image data was read
    // Codes are read least-significant bit first and may span sub-blocks. For 9-bit codes, the
    // bytes 0x34, 0x12 give code 0x034 and leave 7 bits. A zero-length block sets blocksOver; the
    // end of input sets m_ended; both return -1.
    auto readCode = [&]() -> int {
        while (bitCount < codeSize) {
            if (blockLeft == 0) {
                const int n = Byte();
                if (n <= 0) {
                    if (n == 0)
                        blocksOver = true;
                    else
                        m_ended = true;
                    return -1;
                }
                blockLeft = n;
            }
            const int b = Byte();
            if (b < 0) {
                m_ended = true;
                return -1;
            }
            --blockLeft;
            bits |= uint32_t(b) << bitCount;
            bitCount += 8;
        }
        const int code = static_cast<int>(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        bitCount -= codeSize;
        return code;
    };

    std::size_t lineLength = 0;
    // Pixels are collected into line, and each full row of width pixels goes to PutRow. With width
    // 0, pixels are dropped.
    auto emit = [&](uint8_t pixel) {
        if (width == 0)
            return;
        line[lineLength++] = pixel;
        if (lineLength == width) {
            PutRow(line.data(), width);
            lineLength = 0;
        }
    };

    int prev = -1;
    uint8_t firstChar = 0;
    bool endCode = false;
    for (;;) {
        int code = readCode();
        if (code < 0)
            break;
        if (code == end) {
            endCode = true;
            break;
        }
        // After a clear, or for the first code, the table is reset and repeated clears are passed
        // over. The code is emitted as a single pixel, with an undefined code read as 0.
        if (code == clear || prev < 0) {
            if (code == clear) {
                codeSize = s + 1;
                freeSlot = clear + 2;
                limit = 1 << codeSize;
                do
                    code = readCode();
                while (code == clear);
                if (code < 0)
                    break;
                if (code == end) {
                    endCode = true;
                    break;
                }
            }
            if (code >= freeSlot)
                code = 0;
            firstChar = suffix[code];
            emit(firstChar);
            prev = code;
            continue;
        }

        int cur = code;
        std::size_t depth = 0;
        // A code equal to freeSlot stands for prev's string plus its own first character, so
        // firstChar is pushed first and comes out last. A code beyond freeSlot is counted in
        // m_errors and decoded the same way.
        if (code >= freeSlot) {
            if (code > freeSlot)
                ++m_errors;
            stack[depth++] = firstChar;
            cur = prev;
        }
        // The walk follows prefix links down to a root, pushing suffixes, so the stack is emitted
        // in reverse to give the string in order.
        while (cur >= clear) {
            stack[depth++] = suffix[cur];
            cur = prefix[cur];
        }
        stack[depth++] = suffix[cur];
        firstChar = stack[depth - 1];
        while (depth > 0)
            emit(stack[--depth]);

        int next = code;
        // Adds prev's string plus firstChar while there is room. The code size grows when the free
        // slot reaches the limit: with s = 8, filling slot 511 moves to 10-bit codes and limit
        // 1024. At 12 bits with a full table, nothing is added until a clear.
        if (freeSlot < limit) {
            prefix[freeSlot] = static_cast<uint16_t>(prev);
            suffix[freeSlot] = firstChar;
            // A code beyond the free slot stood for the string just added; it is
            // remembered as that slot, so every entry keeps pointing downwards.
            if (code > freeSlot)
                next = freeSlot;
            ++freeSlot;
            if (freeSlot == limit && codeSize < kMaxCodeBits) {
                limit <<= 1;
                ++codeSize;
            }
        } else if (code > freeSlot) {
            // With the table full, a code beyond the free slot leaves prev unchanged.
            next = prev;
        }
        prev = next;
    }
    // A last row shorter than width is still placed.
    if (lineLength > 0)
        PutRow(line.data(), static_cast<unsigned>(lineLength));

    // The rest of the image data after the end code is passed over, so that none of its
    // bytes is taken for a block separator.
    if (endCode && !m_ended && !blocksOver) {
        for (; blockLeft > 0; --blockLeft) {
            if (Byte() < 0) {
                m_ended = true;
                return 0;
            }
        }
        SkipSubBlocks();
    }
    return 0;
}

void GifDecoder::PutRow(const uint8_t* pixels, unsigned count)
{
    // Decoded rows beyond the row table are ignored. A picture row r goes to bitmap row height - r
    // - 1: with height 10, row 0 is stored as bitmap row 9.
    if (m_rowsDone < m_rowTable.size()) {
        const uint32_t r = m_rowTable[m_rowsDone];
        if (r < m_imageHeight) {
            std::lock_guard<std::mutex> lock(m_bitmap.Lock());
            // The copy is skipped if the bitmap no longer matches this image's height, and is cut
            // to the padded width.
            if (m_bitmap.Present() && m_bitmap.Height() == m_imageHeight)
                std::memcpy(m_bitmap.Row(m_imageHeight - r - 1), pixels, std::min(count, m_bitmap.PaddedWidth()));
        }
        ++m_rowsDone;
    }
    // Asks for a repaint once EventsConsumed reaches RefreshMode - 300, then starts the count
    // again.
    if (m_state.EventsConsumed >= m_state.RefreshMode - 300) {
        m_hooks.Repaint();
        m_state.EventsConsumed = 0;
    }
}

} // namespace yax::gif
