// The terminal screen: Rows x Columns cells, the cursor, the attribute that written
// text takes, and a mark on every row changed since a view last painted, so that the
// view repaints only those rows. Rows are reached through a row map, so scrolling a
// region moves row numbers instead of cells. Every operation keeps to the screen:
// coordinates outside it are clamped or ignored, never written.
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
    const Cell* Row(int r) const { return &m_cells[static_cast<std::size_t>(m_map[m_mapBase + r]) * m_cols]; }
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
        Cell* cells = RowCells(r) + c;
        for (int i = 0; i < n; ++i)
            cells[i] = MakeCell(text[i], attr);
        MarkDirty(r);
    }
    void Put(int r, int c, Cell cell);
    // Columns c0 .. c1 - 1 of row r.
    void Fill(int r, int c0, int c1, Cell cell);
    // Rows r0 .. r1 - 1.
    void FillRows(int r0, int r1, Cell cell);
    // From (r, c) to the end of the screen, and from the start of the screen to (r, c).
    void FillToEnd(int r, int c, Cell cell);
    void FillFromStart(int r, int c, Cell cell);
    // Moves rows top .. bottom (inclusive) up or down by n, filling the freed rows.
    void ScrollUp(int top, int bottom, int n, Cell blank);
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
    Cell* RowCells(int r) { return &m_cells[static_cast<std::size_t>(m_map[m_mapBase + r]) * m_cols]; }
    void MarkDirty(int r)
    {
        m_dirty[r] = 1;
        m_anyDirty = true;
    }
    void MarkDirty(int r0, int r1);
    void BlankRow(int r, Cell blank);
    void RotateMap(int first, int end, int by);
    // Keeps a region inside the screen and n within its height; false when nothing moves.
    bool ClampRegion(int& top, int& bottom, int& n) const;
    bool ValidRow(int r) const { return r >= 0 && r < m_rows; }

    int m_rows;
    int m_cols;
    std::vector<Cell> m_cells;
    // Screen row r -> row of m_cells: m_map[m_mapBase + r]. The map has room for a
    // second screen's worth of rows, so that scrolling the whole screen by a line moves
    // the base instead of the other rows.
    std::vector<int> m_map;
    int m_mapBase = 0;
    std::vector<uint8_t> m_dirty;
    std::vector<Cell> m_blankRow;  // Columns() copies of m_blankCell
    Cell m_blankCell = MakeCell(' ', 0x07);
    std::vector<int> m_mapScratch;
    bool m_anyDirty = true;
    bool m_allDirty = false;  // every row changed (a scroll of the whole screen)
    int m_row = 0;
    int m_col = 0;
    uint8_t m_textAttr = 0x07;
};

} // namespace yax
