// Display lines of the capture: wrapping, TABs, LFs, line ends, and stepping.
#include "capture/browse/BrowseLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yax {
namespace {

// The display lines of the whole text, as shown.
std::vector<std::string> Lines(const std::string& text, int cols)
{
    std::vector<std::string> out;
    // Each pass starts at a display line's start and moves to the next one with NextDisplayLine.
    // The loop ends once the start reaches text.size(), so text ending in a line end adds no empty
    // last line.
    for (std::size_t p = 0; p < text.size(); p = NextDisplayLine(text, p, cols))
        out.push_back(BuildDisplayLine(text, p, cols).Cells);
    return out;
}

// One table row: name labels a failure, text and cols are the input, and lines holds the expected
// Cells of each display line, in order.
struct LinesCase {
    const char* name;
    std::string text;
    int cols;
    std::vector<std::string> lines;
};

TEST(BrowseLines, CutsTheCaptureIntoDisplayLines)
{
    // 200 characters at 80 columns wrap into 80 + 80 + 40.
    const std::string a200(200, 'a');
    const LinesCase cases[] = {
        {"200 characters on three lines of 80", a200, 80,
         {std::string(80, 'a'), std::string(80, 'a'), std::string(40, 'a')}},
        {"CR ends a line, LF takes no room", "one\r\ntwo\r\n\nthree", 80, {"one", "two", "three"}},
        {"LF inside a line is skipped", "ab\ncd\r", 80, {"abcd"}},
        {"a full line followed by CR is one line", std::string(20, 'x') + "\r\nnext", 20,
         {std::string(20, 'x'), "next"}},
        {"empty lines stay", "a\r\r\rb", 20, {"a", "", "", "b"}},
        {"TAB is eight blanks", "a\tb", 20, {"a        b"}},
        {"a TAB in the last columns still takes eight", std::string(19, 'x') + "\tyz", 20,
         {std::string(19, 'x') + std::string(8, ' '), "yz"}},
        {"ESC shows as a character", "\x1b[1m", 20, {"\x1b[1m"}},
        {"text ending in a line end has no empty line after it", "a\r\nb\r\n", 20, {"a", "b"}},
    };
    for (const LinesCase& c : cases)
        EXPECT_EQ(c.lines, Lines(c.text, c.cols)) << c.name;
}

TEST(BrowseLines, SteppingBackFindsEveryLineStart)
{
    // At 20 columns this gives six lines: "first"; the 45 w as 20, 20 and 5; then "\tx", because
    // the LF after CR LF takes no room; and "last".
    const std::string text = "first\r\n" + std::string(45, 'w') + "\r\n\n\tx\r\nlast";
    const int cols = 20;
    std::vector<std::size_t> starts;
    for (std::size_t p = 0; p < text.size(); p = NextDisplayLine(text, p, cols))
        starts.push_back(p);
    ASSERT_EQ(6u, starts.size());
    // Stepping back from the end of the text must land on each recorded start, newest first.
    std::size_t p = text.size();
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        p = PrevDisplayLine(text, p, cols);
        EXPECT_EQ(*it, p);
    }
    // At the first line, stepping back stays at 0.
    EXPECT_EQ(0u, PrevDisplayLine(text, 0, cols));
    // Every byte belongs to the line that shows it.
    for (std::size_t i = 0; i + 1 < starts.size(); ++i)
        for (std::size_t b = starts[i]; b < starts[i + 1]; ++b)
            EXPECT_EQ(starts[i], DisplayLineOf(text, b, cols)) << b;
}

TEST(BrowseLines, LastPageAndCounts)
{
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "Line " + std::to_string(i) + "\r\n";
    std::size_t last = LastPageStart(text, 24, 80);
    EXPECT_EQ("Line 476", BuildDisplayLine(text, last, 80).Cells);
    // The count is signed, so swapping the ends negates it.
    EXPECT_EQ(476, DisplayLinesBetween(text, 0, last, 80));
    EXPECT_EQ(-476, DisplayLinesBetween(text, last, 0, 80));
    long moved = 0;
    // Asking for 10000 lines stops at the limit last, and moved reports the 476 lines actually
    // stepped.
    EXPECT_EQ(last, StepDisplayLines(text, 0, 10000, last, 80, moved));
    EXPECT_EQ(476, moved) << "stepping forward stops at the limit";
    EXPECT_EQ(0u, StepDisplayLines(text, last, -10000, last, 80, moved));
    EXPECT_EQ(-476, moved);
    // Text shorter than a page, or empty text, puts the last page at 0.
    EXPECT_EQ(0u, LastPageStart("two\r\nlines\r\n", 24, 80)) << "fewer lines than a page";
    EXPECT_EQ(0u, LastPageStart("", 24, 80));
}

} // namespace
} // namespace yax
