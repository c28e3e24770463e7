// The viewer's bitmap block: header, colour table and bottom-up padded pixel rows.
#include "taps/gif/GifBitmap.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace yax::gif {

// The block comes from calloc, so it is released with free.
void GifBitmap::FreeBlock::operator()(uint8_t* p) const { std::free(p); }

bool GifBitmap::Build(const uint8_t* rgb, unsigned tableEntries, unsigned entries, unsigned width,
                      unsigned height)
{
    // Cleared first, so a failed build leaves the bitmap empty.
    Clear();
    // Rows are rounded up to 4 bytes: width 10 gives 12. The product is 64-bit, so width times
    // height cannot wrap before it is checked against kMaxPixels.
    const uint64_t padded = (uint64_t(width) + 3) / 4 * 4;
    if (padded * height > kMaxPixels)
        return false;
    // For 10x5 pixels with 256 entries: 64 + 1024 + 60 bytes.
    const std::size_t bytes = sizeof(BitmapInfoHeader) + 4 * std::size_t(entries) + std::size_t(padded * height);
    // calloc hands out zeroed pages lazily, so a large picture costs only what is drawn.
    auto* block = static_cast<uint8_t*>(std::calloc(1, bytes));
    if (!block)
        return false;
    m_block.reset(block);
    m_paddedWidth = static_cast<unsigned>(padded);
    m_height = height;
    m_entries = entries;

    BitmapInfoHeader header{};
    header.Size = sizeof(BitmapInfoHeader);
    // The header records the padded width, not the image width.
    header.Width = m_paddedWidth;
    header.Height = height;
    header.Planes = 1;
    header.BitCount = 8;
    std::memcpy(block, &header, sizeof header);

    BitmapColour* colours = Colours();
    const unsigned fromFile = tableEntries < entries ? tableEntries : entries;
    // The file's red, green, blue triples become blue, green, red, 0. Slots past tableEntries keep
    // calloc's zeros, which is black.
    for (unsigned i = 0; i < fromFile; ++i)
        colours[i] = BitmapColour{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
    // The colours as decoded, kept for RestoreColours after ToGrey.
    m_saved.assign(colours, colours + entries);
    return true;
}

void GifBitmap::Clear()
{
    m_block.reset();
    m_saved.clear();
    m_paddedWidth = 0;
    m_height = 0;
    m_entries = 0;
}

const BitmapInfoHeader& GifBitmap::Header() const
{
    // Callers must check Present first: an empty bitmap has no block.
    return *reinterpret_cast<const BitmapInfoHeader*>(m_block.get());
}

BitmapColour* GifBitmap::Colours()
{
    return reinterpret_cast<BitmapColour*>(m_block.get() + sizeof(BitmapInfoHeader));
}

const BitmapColour* GifBitmap::Colours() const
{
    return reinterpret_cast<const BitmapColour*>(m_block.get() + sizeof(BitmapInfoHeader));
}

uint8_t* GifBitmap::Row(unsigned bitmapRow)
{
    // Rows follow the header and the colour table. bitmapRow must stay below Height.
    return m_block.get() + sizeof(BitmapInfoHeader) + 4 * std::size_t(m_entries)
           + std::size_t(bitmapRow) * m_paddedWidth;
}

const uint8_t* GifBitmap::Row(unsigned bitmapRow) const
{
    return const_cast<GifBitmap*>(this)->Row(bitmapRow);
}

void GifBitmap::ToGrey()
{
    if (!Present())
        return;
    BitmapColour* colours = Colours();
    for (unsigned i = 0; i < m_entries; ++i) {
        BitmapColour& c = colours[i];
        // Red 200, green 100, blue 0 give 60 + 59 + 0 = 119.
        const auto grey = static_cast<uint8_t>(std::lround(0.30 * c.Red + 0.59 * c.Green + 0.11 * c.Blue));
        c = BitmapColour{grey, grey, grey, 0};
    }
}

void GifBitmap::RestoreColours()
{
    if (Present())
        std::memcpy(Colours(), m_saved.data(), m_saved.size() * sizeof(BitmapColour));
}

std::vector<uint8_t> GifBitmap::TopDownIndices() const
{
    std::vector<uint8_t> out;
    if (!Present())
        return out;
    out.reserve(std::size_t(m_paddedWidth) * m_height);
    // The bitmap is bottom-up, so reading starts at the last stored row. r-- > 0 counts from
    // m_height - 1 down to 0 without unsigned wrap. Padding bytes are included in each row.
    for (unsigned r = m_height; r-- > 0;) {
        const uint8_t* row = Row(r);
        out.insert(out.end(), row, row + m_paddedWidth);
    }
    return out;
}

} // namespace yax::gif
