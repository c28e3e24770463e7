// The browse window's page drawn into an image, on the browse thread. A row is drawn
// again only when what it shows changed; a move of one to three lines copies the rows
// that stay visible to their new place and draws only the rows that came into view.
#pragma once

#include "capture/browse/BrowseView.h"
#include "gui/terminal/CellPainter.h"

#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace yax::gui {

// The attributes of the browse palette: window text on the window background, found
// text, and the current match.
constexpr uint8_t kBrowseTextAttr = 0x01;
constexpr uint8_t kBrowseMatchAttr = 0x23;
constexpr uint8_t kBrowseCurrentAttr = 0x45;

class BrowsePicture {
public:
    explicit BrowsePicture(std::unique_ptr<CellPainter> painter);

    // Brings the image to the page; returns the rows it drew.
    int Draw(const BrowsePage& page);
    const QImage& Image() const { return m_image; }
    FontCell Cell() const { return m_painter->Cell(); }

private:
    void Shift(long lines);

    std::unique_ptr<CellPainter> m_painter;
    QImage m_image;
    // What each row of the image shows: its characters and marks ("" = unknown).
    std::vector<std::string> m_drawn;
};

} // namespace yax::gui
