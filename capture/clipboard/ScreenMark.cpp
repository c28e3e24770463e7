// Marks on the terminal screen.
#include "capture/clipboard/ScreenMark.h"

#include "terminal/CellScreen.h"
#include "capture/clipboard/CodePageMap.h"

#include <algorithm>

namespace yax {

namespace {

bool Before(CellPos a, CellPos b)
{
    return a.Row < b.Row || (a.Row == b.Row && a.Col <= b.Col);
}

CellPos Clamp(const CellScreen& screen, CellPos p)
{
    return {std::clamp(p.Col, 0, screen.Columns() - 1), std::clamp(p.Row, 0, screen.Rows() - 1)};
}

std::string RowSlice(const CellScreen& screen, int row, int c0, int c1)
{
    std::string text;
    const auto* cells = screen.Row(row);
    for (int c = c0; c <= c1; ++c)
        text += static_cast<char>(cells[c].Ch);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

} // namespace

MarkSpan NormaliseMark(MarkKind kind, CellPos a, CellPos b)
{
    if (kind == MarkKind::Rectangle)
        return {{std::min(a.Col, b.Col), std::min(a.Row, b.Row)},
                {std::max(a.Col, b.Col), std::max(a.Row, b.Row)}};
    return Before(a, b) ? MarkSpan{a, b} : MarkSpan{b, a};
}

std::vector<std::string> MarkedRows(const CellScreen& screen, MarkKind kind, CellPos a, CellPos b)
{
    std::vector<std::string> rows;
    if (kind == MarkKind::None)
        return rows;
    MarkSpan m = NormaliseMark(kind, Clamp(screen, a), Clamp(screen, b));
    const int last = screen.Columns() - 1;
    for (int r = m.Start.Row; r <= m.End.Row; ++r) {
        int c0 = m.Start.Col, c1 = m.End.Col;
        if (kind == MarkKind::Stream && m.Start.Row != m.End.Row) {
            c0 = r == m.Start.Row ? m.Start.Col : 0;
            c1 = r == m.End.Row ? m.End.Col : last;
        }
        rows.push_back(RowSlice(screen, r, c0, c1));
    }
    return rows;
}

std::string MarkedText(const CellScreen& screen, MarkKind kind, CellPos a, CellPos b,
                       const CodePageMap& codePage, const std::string& lineEnd)
{
    std::string text;
    std::vector<std::string> rows = MarkedRows(screen, kind, a, b);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            text += lineEnd;
        text += codePage.ToUtf8(rows[i]);
    }
    return text;
}

std::vector<GridPoint> MarkOutline(MarkKind kind, CellPos a, CellPos b, int rightEdge)
{
    if (kind == MarkKind::None)
        return {};
    MarkSpan m = NormaliseMark(kind, a, b);
    const int x0 = m.Start.Col, y0 = m.Start.Row;
    const int x1 = m.End.Col + 1, y1 = m.End.Row + 1;
    if (kind == MarkKind::Rectangle || y0 + 1 == y1)
        return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    return {{x0, y0}, {rightEdge, y0}, {rightEdge, y1 - 1}, {x1, y1 - 1},
            {x1, y1}, {0, y1}, {0, y0 + 1}, {x0, y0 + 1}};
}

} // namespace yax
