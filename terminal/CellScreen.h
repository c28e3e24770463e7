// The terminal screen: Rows x Columns cells, the cursor, the attribute that written
// text takes, and a mark on every row changed since a view last painted, so that the
// view repaints only those rows. Rows are reached through a row map, so scrolling a
// region moves row numbers instead of cells. A row that a scroll or an erase to its end
// blanks is blanked lazily: it remembers the column from which it is blank and fills
// those cells only when they are read or written past, so that a line that arrives
// and scrolls off before anyone looks costs no row of blanks. Every read goes through
// Row() or At(), which fill first; the screen is used on one thread. Every operation
// keeps to the screen: coordinates outside it are clamped or ignored, never written.
#pragma once

#include "terminal/Cell.h"

#include <cstdint>
#include <string>
#include <vector>

namespace yax {

class CellScreen {
public:
    CellScreen(int rows, int columns);

    int Rows() const { return m_rows; }
    int Columns() const { return m_cols; }

    // The Columns() cells of row r (0-based, top first).
    const Cell* Row(int r) const
    {
        const int s = m_map[m_mapBase + r];
        if (m_blankFrom[s] < m_cols)
            FillBlank(s);
        return &m_cells[static_cast<std::size_t>(s) * m_cols];
    }
    Cell At(int r, int c) const { return Row(r)[c]; }
    // The characters of row r, with trailing blanks removed.
    std::string RowText(int r) const;

    int CursorRow() const { return m_row; }
    int CursorCol() const { return m_col; }
    // Moves the cursor, clamped into the screen.
    void SetCursor(int r, int c)
    {
        m_row = r < 0 ? 0 : r >= m_rows ? m_rows - 1 : r;
        m_col = c < 0 ? 0 : c >= m_cols ? m_cols - 1 : c;
    }

    // The attribute of text written at the cursor (the screen's own SGR state).
    uint8_t TextAttr() const { return m_textAttr; }
    void SetTextAttr(uint8_t attr) { m_textAttr = attr; }

    // Writes n characters with attr into row r from column c; what would pass the
    // right edge is not written.
    void WriteChars(int r, int c, const uint8_t* text, int n, uint8_t attr)
    {
        if (!ValidRow(r) || c < 0 || c >= m_cols)
            return;
        n = n < m_cols - c ? n : m_cols - c;
        Cell* cells = CellsFor(m_map[m_mapBase + r], c, n) + c;
        for (int i = 0; i < n; ++i)
            cells[i] = MakeCell(text[i], attr);
        MarkDirty(r);
    }
    // WriteChars at the cursor with TextAttr() for n characters that leave the cursor
    // inside the row (n < Columns() - CursorCol()); the cursor moves past them.
    void WriteAtCursor(const uint8_t* text, int n)
    {
        Cell* cells = CellsFor(m_map[m_mapBase + m_row], m_col, n) + m_col;
        const uint8_t attr = m_textAttr;
        for (int i = 0; i < n; ++i)
            cells[i] = MakeCell(text[i], attr);
        MarkDirty(m_row);
        m_col += n;
    }
    void Put(int r, int c, Cell cell);
    // Columns c0 .. c1 - 1 of row r.
    void Fill(int r, int c0, int c1, Cell cell);
    // Rows r0 .. r1 - 1.
    void FillRows(int r0, int r1, Cell cell);
    // From (r, c) to the end of the screen, and from the start of the screen to (r, c).
    void FillToEnd(int r, int c, Cell cell);
    void FillFromStart(int r, int c, Cell cell);
    // The cursor to column 0 of its row.
    void CursorToLineStart() { m_col = 0; }

    // Moves rows top .. bottom (inclusive) up or down by n, filling the freed rows.
    void ScrollUp(int top, int bottom, int n, Cell blank)
    {
        // A line feed at the bottom of the whole screen: every line that arrives. The
        // top row's storage becomes the new bottom row, blank, while the map has room.
        if (n == 1 && top == 0 && bottom == m_rows - 1 && m_mapBase < m_rows) {
            const int s = m_map[m_mapBase];
            m_map[m_mapBase + m_rows] = s;
            ++m_mapBase;
            m_blankFrom[s] = 0;
            m_blankOf[s] = blank;
            m_allDirty = true;
            m_anyDirty = true;
            return;
        }
        ScrollRegionUp(top, bottom, n, blank);
    }
    void ScrollDown(int top, int bottom, int n, Cell blank);
    // Moves the cells from column c right by n (those passing the edge are lost) and
    // blanks the gap; n is clamped to the rest of the row.
    void InsertCells(int r, int c, int n, Cell blank);
    // Moves the cells after column c + n left to c and blanks the last n cells.
    void DeleteCells(int r, int c, int n, Cell blank);
    // Gives every cell the attribute, keeping the characters.
    void SetAllAttr(uint8_t attr);

    // Rows changed since the last ClearDirty().
    bool RowDirty(int r) const { return m_allDirty || m_dirty[r] != 0; }
    bool AnyDirty() const { return m_anyDirty; }
    void ClearDirty();

private:
    // The cells of row r, every one of them filled.
    Cell* RowCells(int r)
    {
        const int s = m_map[m_mapBase + r];
        if (m_blankFrom[s] < m_cols)
            FillBlank(s);
        return &m_cells[static_cast<std::size_t>(s) * m_cols];
    }
    // The cells of stored row s, about to be written from column c for n cells: a lazy
    // blank before c is filled, and the blank then begins after the written cells.
    Cell* CellsFor(int s, int c, int n)
    {
        Cell* cells = &m_cells[static_cast<std::size_t>(s) * m_cols];
        int& from = m_blankFrom[s];
        if (from < m_cols) {
            if (c > from) {
                FillCells(cells, from, c, m_blankOf[s]);
                from = c;
            }
            if (c + n > from)
                from = c + n;
        }
        return cells;
    }
    // Fills the lazy blank of stored row s; it is filled from then on.
    void FillBlank(int s) const;
    static void FillCells(Cell* cells, int c0, int c1, Cell cell);
    void MarkDirty(int r)
    {
        m_dirty[r] = 1;
        m_anyDirty = true;
    }
    void MarkDirty(int r0, int r1);
    void BlankRow(int r, Cell blank);
    // ScrollUp of a region, or of the whole screen when the map's room is used up.
    void ScrollRegionUp(int top, int bottom, int n, Cell blank);
    void RotateMap(int first, int end, int by);
    // Keeps a region inside the screen and n within its height; false when nothing moves.
    bool ClampRegion(int& top, int& bottom, int& n) const;
    bool ValidRow(int r) const { return r >= 0 && r < m_rows; }

    int m_rows;
    int m_cols;
    // Reading a row fills its lazy blank, so the cells change under const readers.
    mutable std::vector<Cell> m_cells;
    // Screen row r -> row of m_cells: m_map[m_mapBase + r]. The map has room for a
    // second screen's worth of rows, so that scrolling the whole screen by a line moves
    // the base instead of the other rows.
    std::vector<int> m_map;
    int m_mapBase = 0;
    std::vector<uint8_t> m_dirty;
    // Stored row -> the column from which its cells are m_blankOf's cell though not yet
    // written so (Columns(): none).
    mutable std::vector<int> m_blankFrom;
    std::vector<Cell> m_blankOf;
    std::vector<int> m_mapScratch;
    bool m_anyDirty = true;
    bool m_allDirty = false;  // every row changed (a scroll of the whole screen)
    int m_row = 0;
    int m_col = 0;
    uint8_t m_textAttr = 0x07;
};

} // namespace yax
