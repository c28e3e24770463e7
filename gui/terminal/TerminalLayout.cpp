// The terminal window's geometry.
#include "gui/terminal/TerminalLayout.h"

#include <algorithm>

namespace yax {

namespace {

// Whole cells in a length, a half cell counting as a whole one unless whole cells only.
int CellCount(int pixels, int cell, bool whole)
{
    return std::max(0, (pixels + (whole ? 0 : cell / 2)) / cell);
}

} // namespace

Layout ComputeLayout(const LayoutInput& in)
{
    Layout l;
    const int cw = std::max(1, in.CellWidth), ch = std::max(1, in.CellHeight);
    const int height = in.Height - in.ExtraHeight;
    auto Cells = [&in](int pixels, int cell) { return CellCount(pixels, cell, in.WholeCells); };
    l.HBar = Cells(in.Width, cw) < in.Columns;
    l.VBar = Cells(height, ch) < in.Rows;
    // A bar that appears takes room from the other axis, which may then need its bar too.
    for (;;) {
        const bool h = l.HBar || Cells(in.Width - (l.VBar ? in.VBarWidth : 0), cw) < in.Columns;
        const bool v = l.VBar || Cells(height - (l.HBar ? in.HBarHeight : 0), ch) < in.Rows;
        if (h == l.HBar && v == l.VBar)
            break;
        l.HBar = h;
        l.VBar = v;
    }
    l.VisibleColumns = in.Columns;
    if (l.HBar) {
        const int fit = Cells(in.Width - (l.VBar ? in.VBarWidth : 0), cw);
        l.VisibleColumns = std::clamp(fit, std::min(kMinVisibleColumns, in.Columns), in.Columns);
    }
    l.VisibleRows = in.Rows;
    if (l.VBar) {
        const int fit = Cells(height - (l.HBar ? in.HBarHeight : 0), ch);
        l.VisibleRows = std::clamp(fit, std::min(kMinVisibleRows, in.Rows), in.Rows);
    }
    l.Width = l.VisibleColumns * cw + (l.VBar ? in.VBarWidth : 0);
    l.Height = l.VisibleRows * ch + (l.HBar ? in.HBarHeight : 0) + in.ExtraHeight;
    return l;
}

SizeLimits ComputeSizeLimits(const LayoutInput& in)
{
    SizeLimits s;
    const int columns = std::min(kMinVisibleColumns, in.Columns);
    const int rows = std::min(kMinVisibleRows, in.Rows);
    s.MinWidth = columns * in.CellWidth + in.VBarWidth;
    s.MinHeight = rows * in.CellHeight - 2 + in.ExtraHeight + in.HBarHeight;
    s.MaxWidth = in.Columns * in.CellWidth + in.VBarWidth;
    s.MaxHeight = in.Rows * in.CellHeight + in.ExtraHeight + in.HBarHeight;
    return s;
}

int ScrollTarget(int current, ScrollCommand cmd, int pos, int visible, int total)
{
    int target = current;
    switch (cmd) {
    case ScrollCommand::LineBack: target = current - 1; break;
    case ScrollCommand::LineForward: target = current + 1; break;
    case ScrollCommand::PageBack: target = current - (visible - 1); break;
    case ScrollCommand::PageForward: target = current + (visible - 1); break;
    case ScrollCommand::Track:
    case ScrollCommand::Position: target = pos; break;
    }
    return std::clamp(target, 0, std::max(0, total - visible));
}

int FollowCursor(int origin, int visible, int total, int cursor)
{
    if (visible <= 0)
        return origin;
    if (cursor < origin)
        origin = cursor;
    else if (cursor >= origin + visible)
        origin = cursor - visible + 1;
    return std::clamp(origin, 0, std::max(0, total - visible));
}

int CentredOffset(int room, int used) { return std::max(0, (room - used) / 2); }

} // namespace yax
