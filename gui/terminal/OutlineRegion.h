// The outline of a mouse mark as pixels: the strips a window inverts to show it.
#pragma once

#include "capture/clipboard/ScreenMark.h"
#include "options/binding/NotebookBinding.h"

#include <QPoint>
#include <QRegion>

#include <vector>

namespace yax::gui {

// Each edge of the outline (a closed polygon on the cell grid, running clockwise)
// becomes a strip one pixel wide on its inner side, so that no strip covers a cell
// outside the mark. offset is the pixel position of grid point (0, 0).
QRegion OutlineRegion(const std::vector<GridPoint>& outline, FontCell cell, QPoint offset);

} // namespace yax::gui
