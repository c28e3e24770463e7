// How the browse window cuts the capture into display lines. A line of the capture ends
// at CR; LF bytes take no room wherever they stand; a line longer than the window's
// columns goes on over several display lines; a TAB takes 8 columns (so a line may
// run up to 7 columns past the window's edge, where it is cut). Every position handed
// in or out is an offset into the capture's bytes, and a display line is named by the
// position of its first byte. The end of the text is not a line: text that ends with
// a line end has no empty line after it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace yax {

constexpr int kBrowseTabWidth = 8;

// The start of the display line after the one starting at pos; text.size() after the
// last one.
std::size_t NextDisplayLine(std::string_view text, std::size_t pos, int cols);
// The start of the display line before the one starting at pos; pos itself at 0.
std::size_t PrevDisplayLine(std::string_view text, std::size_t pos, int cols);
// The start of the display line that shows the byte at pos.
std::size_t DisplayLineOf(std::string_view text, std::size_t pos, int cols);
// Steps n display lines forward (but never past limit) or back (n < 0, never before
// 0); returns the new start and sets moved to the lines really stepped.
std::size_t StepDisplayLines(std::string_view text, std::size_t pos, long n, std::size_t limit, int cols,
                             long& moved);
// The first line of the last page of rows lines (0 when the text has fewer).
std::size_t LastPageStart(std::string_view text, int rows, int cols);
// Display lines from the line starting at from to the line that shows the byte at
// target: positive forward, negative back.
long DisplayLinesBetween(std::string_view text, std::size_t from, std::size_t target, int cols);

// One display line as shown: its cells (TABs as blanks, at most cols + 7 of them) and
// for each cell the position of the byte it shows.
struct DisplayLine {
    std::string Cells;
    std::vector<std::size_t> Source;
};
DisplayLine BuildDisplayLine(std::string_view text, std::size_t pos, int cols);

} // namespace yax
