// The cell screen: scrolling regions, moving cells within a row, clamping, the marks on
// changed rows that a view repaints by, and rows blanked lazily that every reader sees
// blank.
#include "terminal/CellScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace yax::test {
namespace {

// A 5 x 4 screen whose rows read "0000", "1111" ... "4444".
CellScreen Numbered()
{
    CellScreen screen(5, 4);
    for (int r = 0; r < 5; ++r) {
        std::string text(4, static_cast<char>('0' + r));
        screen.WriteChars(r, 0, reinterpret_cast<const uint8_t*>(text.data()), 4, 0x07);
    }
    return screen;
}

std::vector<std::string> Texts(const CellScreen& screen)
{
    std::vector<std::string> rows;
    for (int r = 0; r < screen.Rows(); ++r)
        rows.push_back(screen.RowText(r));
    return rows;
}

struct ScrollCase {
    const char* Name;
    bool Up;
    int Top, Bottom, Lines;
    std::vector<std::string> Rows;
};

TEST(CellScreenTest, ScrollsRegionsAndFillsTheFreedRows)
{
    const ScrollCase cases[] = {
        {"whole screen up one", true, 0, 4, 1, {"1111", "2222", "3333", "4444", ""}},
        {"region up two", true, 1, 3, 2, {"0000", "3333", "", "", "4444"}},
        {"region down one", false, 1, 3, 1, {"0000", "", "1111", "2222", "4444"}},
        {"more lines than the region holds", true, 2, 3, 9, {"0000", "1111", "", "", "4444"}},
        {"bottom beyond the screen is clamped", false, 3, 99, 1, {"0000", "1111", "2222", "", "3333"}},
        {"no lines changes nothing", true, 0, 4, 0, {"0000", "1111", "2222", "3333", "4444"}},
        {"top below bottom changes nothing", true, 3, 1, 1, {"0000", "1111", "2222", "3333", "4444"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CellScreen screen = Numbered();
        if (c.Up)
            screen.ScrollUp(c.Top, c.Bottom, c.Lines, MakeCell(' ', 0x17));
        else
            screen.ScrollDown(c.Top, c.Bottom, c.Lines, MakeCell(' ', 0x17));
        EXPECT_EQ(Texts(screen), c.Rows);
    }
}

TEST(CellScreenTest, ScrolledInRowsTakeTheBlankCell)
{
    CellScreen screen = Numbered();
    screen.ScrollUp(0, 4, 1, MakeCell(' ', 0x17));
    EXPECT_EQ(screen.At(4, 3), MakeCell(' ', 0x17));
    EXPECT_EQ(screen.At(3, 0), MakeCell('4', 0x07));
}

struct CellMoveCase {
    const char* Name;
    bool Insert;
    int Col, Count;
    std::string Row;
};

TEST(CellScreenTest, InsertsAndDeletesCellsWithinTheRow)
{
    const CellMoveCase cases[] = {
        {"insert one", true, 1, 1, "a bc"},
        {"insert more than the rest of the row", true, 2, 50, "ab"},
        {"delete one", false, 1, 1, "acd"},
        {"delete more than the rest of the row", false, 1, 50, "a"},
        {"insert at the last column", true, 3, 1, "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CellScreen screen(1, 4);
        screen.WriteChars(0, 0, reinterpret_cast<const uint8_t*>("abcd"), 4, 0x07);
        if (c.Insert)
            screen.InsertCells(0, c.Col, c.Count, MakeCell(' ', 0x07));
        else
            screen.DeleteCells(0, c.Col, c.Count, MakeCell(' ', 0x07));
        EXPECT_EQ(screen.RowText(0), c.Row);
    }
}

TEST(CellScreenTest, KeepsWritesAndTheCursorInsideTheScreen)
{
    CellScreen screen(3, 4);
    screen.WriteChars(1, 2, reinterpret_cast<const uint8_t*>("wxyz"), 4, 0x07);
    EXPECT_EQ(screen.RowText(1), "  wx");
    EXPECT_EQ(screen.RowText(2), "");
    screen.Put(5, 0, MakeCell('!', 0x07));
    screen.Fill(-1, 0, 4, MakeCell('!', 0x07));
    screen.Fill(0, -3, 99, MakeCell('-', 0x07));
    EXPECT_EQ(screen.RowText(0), "----");
    screen.SetCursor(-4, 99);
    EXPECT_EQ(screen.CursorRow(), 0);
    EXPECT_EQ(screen.CursorCol(), 3);
}

TEST(CellScreenTest, FillsToTheEndAndFromTheStart)
{
    CellScreen screen = Numbered();
    screen.FillToEnd(2, 1, MakeCell(' ', 0x07));
    EXPECT_EQ(Texts(screen), (std::vector<std::string>{"0000", "1111", "2", "", ""}));
    screen = Numbered();
    screen.FillFromStart(2, 1, MakeCell(' ', 0x07));
    EXPECT_EQ(Texts(screen), (std::vector<std::string>{"", "", "  22", "3333", "4444"}));
}

TEST(CellScreenTest, MarksTheRowsThatChanged)
{
    CellScreen screen(5, 4);
    EXPECT_TRUE(screen.AnyDirty());
    screen.ClearDirty();
    EXPECT_FALSE(screen.AnyDirty());
    screen.Put(3, 1, MakeCell('x', 0x07));
    EXPECT_TRUE(screen.RowDirty(3));
    EXPECT_FALSE(screen.RowDirty(2));
    screen.ClearDirty();
    screen.ScrollUp(1, 2, 1, MakeCell(' ', 0x07));
    std::vector<bool> dirty;
    for (int r = 0; r < 5; ++r)
        dirty.push_back(screen.RowDirty(r));
    EXPECT_EQ(dirty, (std::vector<bool>{false, true, true, false, false}));
    screen.ClearDirty();
    screen.SetCursor(4, 2);
    EXPECT_FALSE(screen.AnyDirty());
}

// Line after line scrolled off the whole screen, with region scrolls in between, each
// row keeps its own cells, and a whole-screen scroll marks every row changed.
TEST(CellScreenTest, ManyWholeScreenScrollsKeepEveryRow)
{
    CellScreen screen = Numbered();
    std::vector<std::string> expected = Texts(screen);
    for (int i = 0; i < 23; ++i) {
        screen.ClearDirty();
        screen.ScrollUp(0, 4, 1, MakeCell(' ', 0x07));
        for (int r = 0; r < 5; ++r)
            EXPECT_TRUE(screen.RowDirty(r)) << i;
        const std::string text(4, static_cast<char>('a' + i));
        screen.WriteChars(4, 0, reinterpret_cast<const uint8_t*>(text.data()), 4, 0x07);
        expected.erase(expected.begin());
        expected.push_back(text);
        if (i % 7 == 3) {
            screen.ScrollDown(1, 3, 1, MakeCell(' ', 0x07));
            expected.insert(expected.begin() + 1, "");
            expected.erase(expected.begin() + 4);
        }
        ASSERT_EQ(Texts(screen), expected) << i;
    }
}

TEST(CellScreenTest, RecoloursEveryCellKeepingTheCharacters)
{
    CellScreen screen = Numbered();
    screen.SetAllAttr(0x1E);
    EXPECT_EQ(screen.At(2, 3), MakeCell('2', 0x1E));
    EXPECT_EQ(screen.At(4, 0), MakeCell('4', 0x1E));
}

// A row that a scroll or an erase blanked is filled only when it is read or written
// past; every reader and every later change sees it blank all the same.
TEST(CellScreenTest, RowsBlankedLazilyReadBlankEverywhere)
{
    const Cell blank = MakeCell(' ', 0x17);
    const auto ab = reinterpret_cast<const uint8_t*>("ab");
    struct LazyCase {
        const char* Name;
        void (*Change)(CellScreen& screen);
        std::string Row4;     // RowText of the last row afterwards
        std::string Attrs4;   // its attributes, one hex digit (the background) a cell
        std::string Row3 = "4444";
    };
    const LazyCase cases[] = {
        {"scrolled in, then read", [](CellScreen&) {}, "", "1111"},
        {"written after a gap", [](CellScreen& s) { s.WriteChars(4, 1, reinterpret_cast<const uint8_t*>("ab"), 2, 0x07); },
         " ab", "1001"},
        {"written at the cursor twice",
         [](CellScreen& s) {
             s.SetCursor(4, 0);
             s.WriteAtCursor(reinterpret_cast<const uint8_t*>("a"), 1);
             s.SetCursor(4, 2);
             s.WriteAtCursor(reinterpret_cast<const uint8_t*>("b"), 1);
         },
         "a b", "0101"},
        {"one cell put", [](CellScreen& s) { s.Put(4, 2, MakeCell('x', 0x07)); }, "  x", "1101"},
        {"cells inserted", [](CellScreen& s) { s.InsertCells(4, 0, 1, MakeCell('-', 0x07)); }, "-", "0111"},
        {"cells deleted", [](CellScreen& s) { s.DeleteCells(4, 1, 1, MakeCell('-', 0x07)); }, "   -", "1110"},
        {"erased to the end from column 2", [](CellScreen& s) { s.Fill(4, 2, 4, MakeCell('.', 0x27)); }, "  ..", "1122"},
        {"erased in the middle", [](CellScreen& s) { s.Fill(4, 1, 3, MakeCell('.', 0x27)); }, " ..", "1221"},
        {"recoloured", [](CellScreen& s) { s.SetAllAttr(0x47); }, "", "4444"},
        {"scrolled up a line more", [](CellScreen& s) { s.ScrollUp(2, 4, 1, MakeCell(' ', 0x37)); }, "", "3333", ""},
        {"scrolled down a line", [](CellScreen& s) { s.ScrollDown(3, 4, 1, MakeCell(' ', 0x07)); }, "4444", "0000", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CellScreen screen = Numbered();
        screen.ScrollUp(0, 4, 1, blank);
        c.Change(screen);
        std::string attrs;
        for (int col = 0; col < 4; ++col)
            attrs += static_cast<char>("0123456789ABCDEF"[screen.At(4, col).Attr >> 4]);
        EXPECT_EQ(attrs, c.Attrs4);
        EXPECT_EQ(screen.RowText(4), c.Row4);
        EXPECT_EQ(screen.RowText(3), c.Row3);
        // Row() hands out the cells themselves.
        const Cell* row = screen.Row(4);
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(row[col], screen.At(4, col)) << col;
    }
    // The row's storage held "0000" before the scroll: nothing of it shows.
    CellScreen screen = Numbered();
    screen.ScrollUp(0, 4, 1, blank);
    screen.WriteChars(4, 2, ab, 2, 0x07);
    EXPECT_EQ(screen.At(4, 0), blank);
    EXPECT_EQ(screen.At(4, 1), blank);
    EXPECT_EQ(screen.At(4, 2), MakeCell('a', 0x07));
}

// The screen against a plain grid that does every operation at once: random
// operations, read back now and then (reading fills the lazy rows, so the reads come
// seldom enough that many operations meet rows still blank lazily).
TEST(CellScreenTest, DoesWhatAPlainGridDoes)
{
    struct Grid {
        int Rows, Cols;
        std::vector<std::vector<Cell>> Cells;
        void Fill(int r, int c0, int c1, Cell cell)
        {
            c0 = std::max(c0, 0);
            c1 = std::min(c1, Cols);
            if (r < 0 || r >= Rows)
                return;
            for (int c = c0; c < c1; ++c)
                Cells[r][c] = cell;
        }
        void Scroll(bool up, int top, int bottom, int n, Cell blank)
        {
            top = std::max(top, 0);
            bottom = std::min(bottom, Rows - 1);
            if (top > bottom || n <= 0)
                return;
            n = std::min(n, bottom - top + 1);
            for (int i = 0; i < n; ++i) {
                if (up) {
                    Cells.erase(Cells.begin() + top);
                    Cells.insert(Cells.begin() + bottom, std::vector<Cell>(Cols, blank));
                } else {
                    Cells.erase(Cells.begin() + bottom);
                    Cells.insert(Cells.begin() + top, std::vector<Cell>(Cols, blank));
                }
            }
        }
    };
    uint32_t seed = 2024;
    const auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(below));
    };
    const int sizes[][2] = {{1, 1}, {3, 5}, {5, 4}, {24, 80}};
    for (const auto& size : sizes) {
        const int rows = size[0];
        const int cols = size[1];
        SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(cols));
        CellScreen screen(rows, cols);
        Grid grid{rows, cols, std::vector<std::vector<Cell>>(rows, std::vector<Cell>(cols, MakeCell(' ', 0x07)))};
        for (int step = 0; step < 4000; ++step) {
            const Cell cell = MakeCell(static_cast<uint8_t>('a' + next(26)), static_cast<uint8_t>(next(128)));
            const int r = next(rows + 2) - 1;
            const int c = next(cols + 2) - 1;
            const int n = next(cols + 2) - 1;
            uint8_t text[96];
            for (int i = 0; i < cols + 2; ++i)
                text[i] = static_cast<uint8_t>('A' + next(26));
            switch (next(12)) {
            case 0:
            case 1:
                screen.WriteChars(r, c, text, n, cell.Attr);
                if (r >= 0 && r < rows && c >= 0 && c < cols)
                    for (int i = 0; i < std::min(n, cols - c); ++i)
                        grid.Cells[r][c + i] = MakeCell(text[i], cell.Attr);
                break;
            case 2: {
                screen.SetCursor(r, c);
                screen.SetTextAttr(cell.Attr);
                const int room = cols - screen.CursorCol() - 1;
                const int k = room > 0 ? next(room + 1) : 0;
                const int row = screen.CursorRow();
                const int col = screen.CursorCol();
                screen.WriteAtCursor(text, k);
                for (int i = 0; i < k; ++i)
                    grid.Cells[row][col + i] = MakeCell(text[i], cell.Attr);
                ASSERT_EQ(screen.CursorCol(), col + k);
                break;
            }
            case 3:
                screen.Put(r, c, cell);
                if (r >= 0 && r < rows && c >= 0 && c < cols)
                    grid.Cells[r][c] = cell;
                break;
            case 4:
                screen.Fill(r, c, c + n, cell);
                grid.Fill(r, c, c + n, cell);
                break;
            case 5:
                screen.Fill(r, c, cols, cell);
                grid.Fill(r, c, cols, cell);
                break;
            case 6:
                screen.FillToEnd(r, c, cell);
                grid.Fill(r, c, cols, cell);
                for (int row = r + 1; row < rows; ++row)
                    grid.Fill(row, 0, cols, cell);
                break;
            case 7: {
                const int top = next(rows + 1) - 1;
                const int lines = next(3);
                screen.ScrollUp(top, r, lines, cell);
                grid.Scroll(true, top, r, lines, cell);
                break;
            }
            case 8:
                screen.ScrollUp(0, rows - 1, 1, cell);
                grid.Scroll(true, 0, rows - 1, 1, cell);
                break;
            case 9: {
                const int top = next(rows + 1) - 1;
                const int lines = next(3);
                screen.ScrollDown(top, r, lines, cell);
                grid.Scroll(false, top, r, lines, cell);
                break;
            }
            case 10:
                if (r >= 0 && r < rows && c >= 0 && c < cols && n > 0) {
                    const int k = std::min(n, cols - c);
                    if (next(2)) {
                        screen.InsertCells(r, c, n, cell);
                        auto& row = grid.Cells[r];
                        row.insert(row.begin() + c, k, cell);
                        row.resize(cols);
                    } else {
                        screen.DeleteCells(r, c, n, cell);
                        auto& row = grid.Cells[r];
                        row.erase(row.begin() + c, row.begin() + c + k);
                        row.insert(row.end(), k, cell);
                    }
                }
                break;
            case 11:
                if (next(8) == 0) {
                    screen.SetAllAttr(cell.Attr);
                    for (auto& row : grid.Cells)
                        for (Cell& each : row)
                            each.Attr = cell.Attr;
                }
                break;
            }
            if (next(16) != 0)
                continue;
            // Read back one way or another.
            const int row = next(rows);
            if (next(2)) {
                const Cell* cells = screen.Row(row);
                ASSERT_TRUE(std::equal(cells, cells + cols, grid.Cells[row].begin())) << "row " << row << " step " << step;
            } else {
                const int col = next(cols);
                ASSERT_EQ(screen.At(row, col), grid.Cells[row][col]) << row << "," << col << " step " << step;
            }
        }
        for (int row = 0; row < rows; ++row) {
            std::string text;
            for (const Cell& each : grid.Cells[row])
                text += static_cast<char>(each.Ch);
            text.erase(text.find_last_not_of(' ') + 1);
            EXPECT_EQ(screen.RowText(row), text) << row;
        }
    }
}

} // namespace
} // namespace yax::test
