// The toolbar's button images, drawn by the program: one per command of the toolbar,
// numbered by the command for 24-pixel buttons and by the command + 10000 for
// 32-pixel buttons.
#pragma once

#include <QPixmap>

namespace yax::gui {

constexpr int kLargeImageOffset = 10000;

// The image of that number, 24 or 32 pixels square; a null pixmap for a number that
// has no image.
QPixmap ToolbarImage(int id);

} // namespace yax::gui
