// Display lines of the capture.
#include "capture/browse/BrowseLines.h"

namespace yax {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kTab = '\t';

std::size_t SkipLf(std::string_view text, std::size_t i)
{
    while (i < text.size() && text[i] == kLf)
        ++i;
    return i;
}

// The start of the capture line that holds the byte at pos: just after the CR before
// it, past the LFs that follow that CR (but not past pos).
std::size_t CaptureLineStart(std::string_view text, std::size_t pos)
{
    std::size_t k = pos;
    while (k > 0 && text[k - 1] != kCr)
        --k;
    while (k < pos && text[k] == kLf)
        ++k;
    return k;
}

} // namespace

std::size_t NextDisplayLine(std::string_view text, std::size_t pos, int cols)
{
    int width = 0;
    std::size_t i = pos;
    while (i < text.size()) {
        char c = text[i];
        if (c == kLf) {
            ++i;
            continue;
        }
        // A CR right after a full line ends that line rather than an empty one.
        if (c == kCr)
            return SkipLf(text, i + 1);
        if (width >= cols)
            return i;
        width += c == kTab ? kBrowseTabWidth : 1;
        ++i;
    }
    return text.size();
}

std::size_t PrevDisplayLine(std::string_view text, std::size_t pos, int cols)
{
    std::size_t j = pos;
    while (j > 0 && text[j - 1] == kLf)
        --j;
    if (j == 0)
        return 0;
    // The byte before pos (LFs aside) is the last one of the line before.
    std::size_t s = CaptureLineStart(text, j - 1);
    for (;;) {
        std::size_t next = NextDisplayLine(text, s, cols);
        if (next >= pos || next <= s)
            return s;
        s = next;
    }
}

std::size_t DisplayLineOf(std::string_view text, std::size_t pos, int cols)
{
    if (pos >= text.size())
        return text.empty() ? 0 : PrevDisplayLine(text, text.size(), cols);
    // LFs belong to the line before them (they follow its last byte or its CR).
    while (pos > 0 && text[pos] == kLf)
        --pos;
    std::size_t s = CaptureLineStart(text, pos);
    for (;;) {
        std::size_t next = NextDisplayLine(text, s, cols);
        if (next > pos || next <= s)
            return s;
        s = next;
    }
}

std::size_t StepDisplayLines(std::string_view text, std::size_t pos, long n, std::size_t limit, int cols,
                             long& moved)
{
    moved = 0;
    if (n > 0) {
        while (moved < n && pos < limit) {
            std::size_t next = NextDisplayLine(text, pos, cols);
            if (next > limit || next >= text.size())
                break;
            pos = next;
            ++moved;
        }
    } else {
        while (moved > n && pos > 0) {
            pos = PrevDisplayLine(text, pos, cols);
            --moved;
        }
    }
    return pos;
}

std::size_t LastPageStart(std::string_view text, int rows, int cols)
{
    std::size_t p = text.size();
    for (int r = 0; r < rows && p > 0; ++r)
        p = PrevDisplayLine(text, p, cols);
    return p;
}

long DisplayLinesBetween(std::string_view text, std::size_t from, std::size_t target, int cols)
{
    std::size_t line = DisplayLineOf(text, target, cols);
    long count = 0;
    std::size_t p = from;
    if (line > from) {
        while (p < line) {
            std::size_t next = NextDisplayLine(text, p, cols);
            if (next <= p)
                break;
            p = next;
            ++count;
        }
    } else {
        while (p > line) {
            p = PrevDisplayLine(text, p, cols);
            --count;
        }
    }
    return count;
}

DisplayLine BuildDisplayLine(std::string_view text, std::size_t pos, int cols)
{
    DisplayLine line;
    std::size_t end = NextDisplayLine(text, pos, cols);
    for (std::size_t i = pos; i < end && i < text.size(); ++i) {
        char c = text[i];
        if (c == kCr)
            break;
        if (c == kLf)
            continue;
        int width = c == kTab ? kBrowseTabWidth : 1;
        line.Cells.append(static_cast<std::size_t>(width), c == kTab ? ' ' : c);
        line.Source.insert(line.Source.end(), static_cast<std::size_t>(width), i);
    }
    return line;
}

} // namespace yax
