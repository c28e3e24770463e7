// The cell screen: scrolling regions, moving cells within a row, clamping, and the
// marks on changed rows that a view repaints by.
#include "terminal/CellScreen.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace yax::test
