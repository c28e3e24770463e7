// Draws the cells of the terminal screen into an image: each character of the screen's
// code page in the sixteen colours of its attribute byte, in a cell of the configured
// size. Text characters come from the terminal font scaled to the cell; lines, blocks
// and shades are drawn as geometry so that they join across cells. A cell is drawn
// once per character and attribute and copied from then on.
#pragma once

#include "capture/clipboard/CodePageMap.h"
#include "options/binding/NotebookBinding.h"
#include "terminal/Cell.h"

#include <QFont>
#include <QImage>

#include <array>
#include <vector>

namespace yax::gui {

// The colours of the sixteen attribute colours a painter draws with.
using CellPalette = std::array<QRgb, 16>;
// The palette of the classic PC text screen.
CellPalette ScreenPalette();

class CellPainter {
public:
    CellPainter(FontCell cell, const CodePageMap& codePage, const CellPalette& palette = ScreenPalette());

    FontCell Cell() const { return m_cell; }

    // The picture of one cell.
    const QImage& CellImage(uint8_t ch, uint8_t attr);
    // Draws n cells into row r of the target (an RGB32 image at least n cells wide).
    void DrawRow(QImage& target, int r, const yax::Cell* cells, int n);

private:
    QImage Draw(uint8_t ch, uint8_t attr) const;

    FontCell m_cell;
    CodePageMap m_codePage;
    QFont m_font;
    CellPalette m_palette;
    std::vector<QImage> m_cache;  // by attribute * 256 + character
    // The pixels of each drawn cell image (null: not drawn yet). A row reads these
    // rather than the images, whose data lies elsewhere in memory for each of them.
    std::vector<const QRgb*> m_pixels;
};

// The colour of attribute colour 0-15.
QColor AttrColor(int colour);

} // namespace yax::gui
