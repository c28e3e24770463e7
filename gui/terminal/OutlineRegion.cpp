// Mark outlines as pixel strips.
#include "gui/terminal/OutlineRegion.h"

#include <algorithm>
#include <cstdlib>

namespace yax::gui {

QRegion OutlineRegion(const std::vector<GridPoint>& outline, FontCell cell, QPoint offset)
{
    QRegion region;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const GridPoint a = outline[i], b = outline[(i + 1) % outline.size()];
        const int x0 = a.X * cell.Width + offset.x(), y0 = a.Y * cell.Height + offset.y();
        const int x1 = b.X * cell.Width + offset.x(), y1 = b.Y * cell.Height + offset.y();
        if (y0 == y1 && x0 != x1)
            region += QRect(std::min(x0, x1), x1 > x0 ? y0 : y0 - 1, std::abs(x1 - x0), 1);
        else if (x0 == x1 && y0 != y1)
            region += QRect(y1 > y0 ? x0 - 1 : x0, std::min(y0, y1), 1, std::abs(y1 - y0));
    }
    return region;
}

} // namespace yax::gui
