// The cell grid with its row map, cursor and changed-row marks.
#include "terminal/CellScreen.h"

#include <algorithm>
#include <cstring>

namespace yax {

CellScreen::CellScreen(int rows, int columns)
    : m_rows(std::max(rows, 1)),
      m_cols(std::max(columns, 1)),
      m_cells(static_cast<std::size_t>(m_rows) * m_cols, MakeCell(' ', 0x07)),
      m_map(2 * static_cast<std::size_t>(m_rows)),
      m_dirty(m_rows, 1),
      m_blankFrom(m_rows, m_cols),
      m_blankOf(m_rows, MakeCell(' ', 0x07))
{
    for (int r = 0; r < m_rows; ++r)
        m_map[r] = r;
}

std::string CellScreen::RowText(int r) const
{
    const Cell* cells = Row(r);
    int n = m_cols;
    while (n > 0 && cells[n - 1].Ch == ' ')
        --n;
    std::string text(n, ' ');
    for (int c = 0; c < n; ++c)
        text[c] = static_cast<char>(cells[c].Ch);
    return text;
}

void CellScreen::Put(int r, int c, Cell cell)
{
    if (!ValidRow(r) || c < 0 || c >= m_cols)
        return;
    RowCells(r)[c] = cell;
    MarkDirty(r);
}

void CellScreen::FillCells(Cell* cells, int c0, int c1, Cell cell)
{
    std::fill(cells + c0, cells + c1, cell);
}

void CellScreen::FillBlank(int s) const
{
    FillCells(&m_cells[static_cast<std::size_t>(s) * m_cols], m_blankFrom[s], m_cols, m_blankOf[s]);
    m_blankFrom[s] = m_cols;
}

void CellScreen::Fill(int r, int c0, int c1, Cell cell)
{
    c0 = std::max(c0, 0);
    c1 = std::min(c1, m_cols);
    if (!ValidRow(r) || c0 >= c1)
        return;
    if (c1 == m_cols) {
        // To the end of the row (an erase, a scroll): the cells from c0 on become the
        // row's lazy blank, after what an earlier one left unfilled before c0.
        const int s = m_map[m_mapBase + r];
        CellsFor(s, c0, 0);
        m_blankFrom[s] = c0;
        m_blankOf[s] = cell;
    } else {
        std::fill(RowCells(r) + c0, RowCells(r) + c1, cell);
    }
    MarkDirty(r);
}

void CellScreen::FillRows(int r0, int r1, Cell cell)
{
    for (int r = std::max(r0, 0); r < std::min(r1, m_rows); ++r)
        Fill(r, 0, m_cols, cell);
}

void CellScreen::FillToEnd(int r, int c, Cell cell)
{
    Fill(r, c, m_cols, cell);
    FillRows(r + 1, m_rows, cell);
}

void CellScreen::FillFromStart(int r, int c, Cell cell)
{
    FillRows(0, r, cell);
    Fill(r, 0, c + 1, cell);
}

bool CellScreen::ClampRegion(int& top, int& bottom, int& n) const
{
    top = std::max(top, 0);
    bottom = std::min(bottom, m_rows - 1);
    if (top > bottom || n <= 0)
        return false;
    n = std::min(n, bottom - top + 1);
    return true;
}

void CellScreen::BlankRow(int r, Cell blank)
{
    // A scroll blanks a whole row for every line that arrives, so short lines make it
    // the busiest fill: the row only notes that it is blank.
    const int s = m_map[m_mapBase + r];
    m_blankFrom[s] = 0;
    m_blankOf[s] = blank;
}

void CellScreen::RotateMap(int first, int end, int by)
{
    // Rows first .. end - 1 of the map move up by rows, the first by going to the end;
    // block copies, because a scroll per line makes this the receive path's busiest move.
    const std::size_t count = static_cast<std::size_t>(end - first);
    const auto shift = static_cast<std::size_t>(by);
    if (shift == 0 || shift >= count)
        return;
    int* map = m_map.data() + m_mapBase + first;
    if (shift == 1) {
        // A line at a time, the usual scroll.
        const int top = map[0];
        std::memmove(map, map + 1, (count - 1) * sizeof(int));
        map[count - 1] = top;
        return;
    }
    m_mapScratch.resize(shift);
    std::memcpy(m_mapScratch.data(), map, shift * sizeof(int));
    std::memmove(map, map + shift, (count - shift) * sizeof(int));
    std::memcpy(map + count - shift, m_mapScratch.data(), shift * sizeof(int));
}

void CellScreen::ScrollRegionUp(int top, int bottom, int n, Cell blank)
{
    if (n == 1 && top == 0 && bottom == m_rows - 1) {
        // The map's second screen is used up: the rows go back to its start, and the
        // scroll goes on as always.
        std::memmove(m_map.data(), m_map.data() + m_rows, static_cast<std::size_t>(m_rows) * sizeof(int));
        m_mapBase = 0;
        ScrollUp(top, bottom, n, blank);
        return;
    }
    if (!ClampRegion(top, bottom, n))
        return;
    RotateMap(top, bottom + 1, n);
    for (int r = bottom - n + 1; r <= bottom; ++r)
        BlankRow(r, blank);
    MarkDirty(top, bottom);
}

void CellScreen::ScrollDown(int top, int bottom, int n, Cell blank)
{
    if (!ClampRegion(top, bottom, n))
        return;
    RotateMap(top, bottom + 1, bottom + 1 - top - n);
    for (int r = top; r < top + n; ++r)
        BlankRow(r, blank);
    MarkDirty(top, bottom);
}

void CellScreen::InsertCells(int r, int c, int n, Cell blank)
{
    if (!ValidRow(r) || c < 0 || c >= m_cols || n <= 0)
        return;
    n = std::min(n, m_cols - c);
    Cell* cells = RowCells(r);
    std::memmove(cells + c + n, cells + c, sizeof(Cell) * (m_cols - c - n));
    std::fill(cells + c, cells + c + n, blank);
    MarkDirty(r);
}

void CellScreen::DeleteCells(int r, int c, int n, Cell blank)
{
    if (!ValidRow(r) || c < 0 || c >= m_cols || n <= 0)
        return;
    n = std::min(n, m_cols - c);
    Cell* cells = RowCells(r);
    std::memmove(cells + c, cells + c + n, sizeof(Cell) * (m_cols - c - n));
    std::fill(cells + m_cols - n, cells + m_cols, blank);
    MarkDirty(r);
}

void CellScreen::SetAllAttr(uint8_t attr)
{
    for (Cell& cell : m_cells)
        cell.Attr = attr;
    for (Cell& blank : m_blankOf)
        blank.Attr = attr;
    MarkDirty(0, m_rows - 1);
}

void CellScreen::ClearDirty()
{
    std::fill(m_dirty.begin(), m_dirty.end(), 0);
    m_anyDirty = false;
    m_allDirty = false;
}

void CellScreen::MarkDirty(int r0, int r1)
{
    if (r0 <= r1)
        std::memset(&m_dirty[r0], 1, static_cast<std::size_t>(r1 - r0 + 1));
    m_anyDirty = true;
}

} // namespace yax
