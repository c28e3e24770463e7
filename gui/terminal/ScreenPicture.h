// The whole cell screen drawn into one image and kept in step with it: a row the screen
// marks as changed is drawn again only when its cells differ from those drawn last, and
// rows that merely moved up (the screen scrolled) are moved within the image instead
// of being drawn again.
#pragma once

#include "gui/terminal/CellPainter.h"
#include "terminal/Cell.h"

#include <QImage>

#include <vector>

namespace yax {
class CellScreen;
}

namespace yax::gui {

class ScreenPicture {
public:
    // Draws every row of the screen anew.
    void Redraw(CellPainter& painter, const CellScreen& screen);
    // Brings the picture up to the rows the screen marked as changed and clears the
    // marks. Returns the rows whose pixels changed.
    std::vector<int> Update(CellPainter& painter, CellScreen& screen);

    const QImage& Image() const { return m_image; }

private:
    bool Drawn(int row, const Cell* cells) const;
    void MoveUp(int from, int to, int by);

    QImage m_image;
    int m_columns = 0;
    int m_cellHeight = 0;
    std::vector<Cell> m_drawn;  // the cells each row of the image shows
};

} // namespace yax::gui
