// Marks on the screen into text: stream and rectangle marks in every drag direction,
// trailing blanks removed, rows joined, the code page's characters as UTF-8; and the
// outline drawn while marking.
#include "capture/clipboard/CodePageMap.h"
#include "capture/clipboard/ScreenMark.h"
#include "options/Options.h"
#include "terminal/MemoryClient.h"
#include "terminal/Terminal.h"

#include <gtest/gtest.h>

#include <vector>

namespace yax::test {
namespace {

class ScreenMarkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OptionsReset(Opt);
        // Five rows of twelve columns: "r<row> <letters>" with blanks after them.
        const char* text = "r0 abcdefgh\r\n"
                           "r1 ijklm\r\n"
                           "r2   nopq  x\r\n"
                           "r3 \xC9\xCD\xBB\r\n"
                           "r4";
        term.Write(text, -1);
    }
    std::vector<std::string> Rows(MarkKind kind, CellPos a, CellPos b)
    {
        return MarkedRows(term.Screen(), kind, a, b);
    }

    MemoryClient client;
    Terminal term{5, 12, client};
};

struct MarkCase {
    const char* Name;
    MarkKind Kind;
    CellPos A, B;
    std::vector<std::string> Rows;
};

TEST_F(ScreenMarkTest, MarkedRows)
{
    const auto S = MarkKind::Stream, R = MarkKind::Rectangle;
    const std::vector<MarkCase> cases = {
        {"OneCell", S, {4, 0}, {4, 0}, {"b"}},
        {"WordOnOneRow", S, {3, 0}, {7, 0}, {"abcde"}},
        {"WordDraggedLeft", S, {7, 0}, {3, 0}, {"abcde"}},
        {"BlankCellsOnly", S, {9, 1}, {11, 1}, {""}},
        {"StreamOverRows", S, {5, 0}, {4, 2}, {"cdefgh", "r1 ijklm", "r2"}},
        {"StreamDraggedUp", S, {4, 2}, {5, 0}, {"cdefgh", "r1 ijklm", "r2"}},
        {"StreamToRowEndKeepsTrailingText", S, {0, 2}, {11, 2}, {"r2   nopq  x"}},
        {"Rectangle", R, {5, 0}, {9, 2}, {"cdefg", "klm", "nopq"}},
        {"RectangleDraggedUpLeft", R, {9, 2}, {5, 0}, {"cdefg", "klm", "nopq"}},
        {"RectangleDraggedDownLeft", R, {9, 0}, {5, 2}, {"cdefg", "klm", "nopq"}},
        {"OutsideTheScreenIsClamped", S, {-3, 4}, {40, 9}, {"r4"}},
    };
    for (const MarkCase& c : cases)
        EXPECT_EQ(Rows(c.Kind, c.A, c.B), c.Rows) << c.Name;
    EXPECT_TRUE(Rows(MarkKind::None, {0, 0}, {3, 3}).empty());
}

TEST_F(ScreenMarkTest, TextIsUtf8WithTheGivenLineEnds)
{
    CodePageMap cp437(437);
    EXPECT_EQ(MarkedText(term.Screen(), MarkKind::Stream, {0, 3}, {11, 4}, cp437, "\n"), "r3 ╔═╗\nr4");
    EXPECT_EQ(MarkedText(term.Screen(), MarkKind::Rectangle, {3, 0}, {4, 1}, cp437, "\r\n"), "ab\r\nij");
}

TEST(MarkOutlineTest, BoxesAndStreams)
{
    using P = std::vector<GridPoint>;
    EXPECT_EQ(MarkOutline(MarkKind::Rectangle, {9, 4}, {5, 2}, 80), (P{{5, 2}, {10, 2}, {10, 5}, {5, 5}}));
    EXPECT_EQ(MarkOutline(MarkKind::Stream, {7, 3}, {2, 3}, 80), (P{{2, 3}, {8, 3}, {8, 4}, {2, 4}}));
    // First row from the start to the window's right edge, whole rows between, the last
    // row from column 0 to the end.
    EXPECT_EQ(MarkOutline(MarkKind::Stream, {4, 6}, {10, 1}, 60),
              (P{{10, 1}, {60, 1}, {60, 6}, {5, 6}, {5, 7}, {0, 7}, {0, 2}, {10, 2}}));
    EXPECT_TRUE(MarkOutline(MarkKind::None, {0, 0}, {1, 1}, 80).empty());
}

} // namespace
} // namespace yax::test
