// The drawn screen.
#include "gui/terminal/ScreenPicture.h"

#include "terminal/CellScreen.h"

#include <algorithm>
#include <cstring>

namespace yax::gui {

void ScreenPicture::Redraw(CellPainter& painter, const CellScreen& screen)
{
    const FontCell cell = painter.Cell();
    m_columns = screen.Columns();
    m_cellHeight = cell.Height;
    m_image = QImage(m_columns * cell.Width, screen.Rows() * cell.Height, QImage::Format_RGB32);
    m_drawn.assign(static_cast<std::size_t>(screen.Rows()) * m_columns, Cell{});
    for (int r = 0; r < screen.Rows(); ++r) {
        painter.DrawRow(m_image, r, screen.Row(r), m_columns);
        std::copy_n(screen.Row(r), m_columns, &m_drawn[static_cast<std::size_t>(r) * m_columns]);
    }
}

bool ScreenPicture::Drawn(int row, const Cell* cells) const
{
    return std::memcmp(&m_drawn[static_cast<std::size_t>(row) * m_columns], cells,
                       sizeof(Cell) * static_cast<std::size_t>(m_columns)) == 0;
}

void ScreenPicture::MoveUp(int from, int to, int by)
{
    // Rows from .. to - 1 take the picture of the rows by further down.
    const std::size_t rowBytes = static_cast<std::size_t>(m_image.bytesPerLine()) * m_cellHeight;
    uchar* bits = m_image.bits();
    std::memmove(bits + from * rowBytes, bits + (from + by) * rowBytes, (to - from) * rowBytes);
    const std::size_t cells = static_cast<std::size_t>(m_columns);
    std::copy(m_drawn.begin() + (from + by) * cells, m_drawn.begin() + (to + by) * cells,
              m_drawn.begin() + from * cells);
}

std::vector<int> ScreenPicture::Update(CellPainter& painter, CellScreen& screen)
{
    std::vector<int> changed;
    if (!screen.AnyDirty())
        return changed;
    const int rows = screen.Rows();
    int first = 0;
    while (first < rows && !screen.RowDirty(first))
        ++first;
    // A scroll: the first changed row shows what a row further down showed, and so do
    // the rows after it. Those rows move in one piece.
    if (first < rows && !Drawn(first, screen.Row(first))) {
        for (int by = 1; first + by < rows; ++by) {
            if (!Drawn(first + by, screen.Row(first)))
                continue;
            int end = first;
            while (end + by < rows && Drawn(end + by, screen.Row(end)))
                ++end;
            if (end - first >= 2) {
                MoveUp(first, end, by);
                for (int r = first; r < end; ++r)
                    changed.push_back(r);
            }
            break;
        }
    }
    for (int r = first; r < rows; ++r) {
        if (!screen.RowDirty(r) || Drawn(r, screen.Row(r)))
            continue;
        painter.DrawRow(m_image, r, screen.Row(r), m_columns);
        std::copy_n(screen.Row(r), m_columns, &m_drawn[static_cast<std::size_t>(r) * m_columns]);
        if (changed.empty() || changed.back() < r)
            changed.push_back(r);
        else if (!std::binary_search(changed.begin(), changed.end(), r))
            changed.insert(std::lower_bound(changed.begin(), changed.end(), r), r);
    }
    screen.ClearDirty();
    return changed;
}

} // namespace yax::gui
