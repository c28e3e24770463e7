// A mark on the terminal screen, made with the mouse: a stream (button 1) runs in
// reading order from one cell to another, a rectangle (button 2) is the box between two
// corner cells. This file holds the rules that turn a mark into text (trailing blanks
// of each row removed, rows joined by line ends) and into the outline drawn while the
// mouse moves.
#pragma once

#include <string>
#include <vector>

namespace yax {

class CellScreen;
class CodePageMap;

enum class MarkKind { None = 0, Stream = 1, Rectangle = 2 };

struct CellPos {
    int Col = 0;
    int Row = 0;
    friend bool operator==(const CellPos&, const CellPos&) = default;
};

struct MarkSpan {
    CellPos Start;
    CellPos End;
};

// Puts the corners in order: a stream starts at the earlier cell in reading order; a
// rectangle gets its top-left and bottom-right corners (whichever way it was dragged).
MarkSpan NormaliseMark(MarkKind kind, CellPos a, CellPos b);

// The marked characters of each row as the screen holds them (code-page bytes),
// trailing blanks removed.
std::vector<std::string> MarkedRows(const CellScreen& screen, MarkKind kind, CellPos a, CellPos b);

// The marked text as UTF-8, its rows joined by lineEnd.
std::string MarkedText(const CellScreen& screen, MarkKind kind, CellPos a, CellPos b,
                       const CodePageMap& codePage, const std::string& lineEnd);

// The outline of the mark as a closed polygon on the cell grid: a point (x, y) is the
// left edge of column x and the top edge of row y. A stream over several rows runs
// from its start to rightEdge (the column boundary at the window's right side) on its
// first row, over whole rows between, and from column 0 to its end on its last row.
struct GridPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const GridPoint&, const GridPoint&) = default;
};
std::vector<GridPoint> MarkOutline(MarkKind kind, CellPos a, CellPos b, int rightEdge);

} // namespace yax
