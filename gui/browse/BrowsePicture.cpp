// Drawing browse pages.
#include "gui/browse/BrowsePicture.h"

#include <cstdlib>
#include <cstring>

namespace yax::gui {

namespace {

// A move of more lines than this redraws every row instead of copying pixels. A copied move still
// has to draw the rows that came into view, because Shift leaves their entries in m_drawn empty.
constexpr long kMaxCopiedMove = 3;

// Picks the palette attribute for a row's mark byte. Any mark other than the two match marks is
// painted as plain text.
uint8_t AttrOfMark(char mark)
{
    switch (mark) {
    case kCellMatch: return kBrowseMatchAttr;
    case kCellCurrentMatch: return kBrowseCurrentAttr;
    default: return kBrowseTextAttr;
    }
}

} // namespace

BrowsePicture::BrowsePicture(std::unique_ptr<CellPainter> painter) : m_painter(std::move(painter)) {}

// Copies whole text rows of pixels inside the image so the rows that stay visible land at their
// new place. It moves m_drawn the same way, so Draw's row comparison stays valid. Draw calls it
// only when the image size is unchanged and 0 < |lines| < the row count.
void BrowsePicture::Shift(long lines)
{
    // lines > 0: the view moved towards the end, so the rows move up.
    const int rows = static_cast<int>(m_drawn.size());
    const int h = Cell().Height;
    // One text row is a cell's height of scanlines. For example, 80 columns of 8 pixels in
    // Format_RGB32 give 2560 bytes per scanline, and a 16-pixel cell then gives 40960 bytes per
    // text row.
    const auto bytesPerRow = static_cast<std::size_t>(m_image.bytesPerLine()) * static_cast<std::size_t>(h);
    const int n = static_cast<int>(std::labs(lines));
    const std::size_t kept = static_cast<std::size_t>(rows - n) * bytesPerRow;
    uchar* bits = m_image.bits();
    if (lines > 0) {
        // memmove is needed because source and target overlap. With 25 rows and lines = 2, rows
        // 2..24 go to 0..22. m_drawn drops its first two entries, and resize appends two empty
        // ones, so rows 23 and 24 are drawn again.
        std::memmove(bits, bits + static_cast<std::size_t>(n) * bytesPerRow, kept);
        m_drawn.erase(m_drawn.begin(), m_drawn.begin() + n);
        m_drawn.resize(static_cast<std::size_t>(rows));
    } else {
        // Rows move down. The inserted empty strings mark rows 0..n-1 as unknown, and resize drops
        // the entries pushed past the last row.
        std::memmove(bits + static_cast<std::size_t>(n) * bytesPerRow, bits, kept);
        m_drawn.insert(m_drawn.begin(), static_cast<std::size_t>(n), std::string());
        m_drawn.resize(static_cast<std::size_t>(rows));
    }
}

int BrowsePicture::Draw(const BrowsePage& page)
{
    const FontCell cell = Cell();
    const QSize size(page.Cols * cell.Width, page.Rows * cell.Height);
    // A new size (the first page, or a change of columns, rows or cell) gets a fresh image with
    // every row unknown, so all rows are drawn. Only an unchanged image may have its rows shifted.
    if (m_image.size() != size) {
        m_image = QImage(size, QImage::Format_RGB32);
        m_drawn.assign(static_cast<std::size_t>(page.Rows), std::string());
    } else if (page.Moved != 0 && std::labs(page.Moved) <= kMaxCopiedMove && std::labs(page.Moved) < page.Rows) {
        Shift(page.Moved);
    }
    int drawn = 0;
    std::vector<yax::Cell> cells(static_cast<std::size_t>(page.Cols));
    for (int r = 0; r < page.Rows; ++r) {
        const std::string& text = page.Cells[static_cast<std::size_t>(r)];
        const std::string& marks = page.Marks[static_cast<std::size_t>(r)];
        // The key joins characters and marks, so a row is redrawn when either changes, for example
        // when a match mark appears on unchanged text.
        std::string shows = text + marks;
        if (m_drawn[static_cast<std::size_t>(r)] == shows)
            continue;
        // Each row's text and marks must hold at least Cols bytes.
        for (int c = 0; c < page.Cols; ++c)
            cells[static_cast<std::size_t>(c)] = MakeCell(static_cast<uint8_t>(text[static_cast<std::size_t>(c)]),
                                                          AttrOfMark(marks[static_cast<std::size_t>(c)]));
        m_painter->DrawRow(m_image, r, cells.data(), page.Cols);
        // The key is stored only after the row is painted, so a later page with the same content
        // skips it.
        m_drawn[static_cast<std::size_t>(r)] = std::move(shows);
        ++drawn;
    }
    // The result is zero when every row already matched the page.
    return drawn;
}

} // namespace yax::gui
