// The picture the viewer shows: one memory block holding a 64-byte bitmap information
// header, the colour table (blue, green, red, 0 per entry) and the pixel rows, one byte
// per pixel, bottom-up, each row padded to a multiple of 4 bytes. The decoder thread
// writes rows and colours while the window thread paints, so every access goes through
// the bitmap's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace yax::gif {

struct BitmapInfoHeader {
    uint32_t Size;       // 64
    uint32_t Width;      // padded width
    uint32_t Height;
    uint16_t Planes;     // 1
    uint16_t BitCount;   // 8
    uint8_t Reserved[48];
};
static_assert(sizeof(BitmapInfoHeader) == 64);

struct BitmapColour {
    uint8_t Blue;
    uint8_t Green;
    uint8_t Red;
    uint8_t Unused;
};
static_assert(sizeof(BitmapColour) == 4);

class GifBitmap {
public:
    // A picture of more pixels than this is refused as "Out of memory": a few header
    // bytes of a hostile file must not make the viewer claim gigabytes.
    static constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

    GifBitmap() = default;
    GifBitmap(const GifBitmap&) = delete;
    GifBitmap& operator=(const GifBitmap&) = delete;

    // Builds the block for a picture of width x height with `entries` colour slots, filled
    // from `rgb` (red, green, blue triples, `tableEntries` of them; slots beyond are black).
    // The saved copy of the colours is taken here. Returns false when the block cannot be
    // had; the bitmap is then empty.
    bool Build(const uint8_t* rgb, unsigned tableEntries, unsigned entries, unsigned width, unsigned height);
    void Clear();

    bool Present() const { return m_block != nullptr; }
    unsigned PaddedWidth() const { return m_paddedWidth; }
    unsigned Height() const { return m_height; }
    unsigned Entries() const { return m_entries; }

    const BitmapInfoHeader& Header() const;
    BitmapColour* Colours();
    const BitmapColour* Colours() const;
    // Row 0 is the bottom row of the picture.
    uint8_t* Row(unsigned bitmapRow);
    const uint8_t* Row(unsigned bitmapRow) const;

    // Grey = 0.30 red + 0.59 green + 0.11 blue, rounded, for every entry.
    void ToGrey();
    // Back to the colours as decoded.
    void RestoreColours();

    // The pixels as palette indices, top row first, each row padded width bytes.
    std::vector<uint8_t> TopDownIndices() const;

    std::mutex& Lock() const { return m_lock; }

private:
    struct FreeBlock {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, FreeBlock> m_block;
    std::vector<BitmapColour> m_saved;
    unsigned m_paddedWidth = 0;
    unsigned m_height = 0;
    unsigned m_entries = 0;
    mutable std::mutex m_lock;
};

} // namespace yax::gif
