// Lets a small control of the status line paint straight onto a window of its own on an
// X server (ScreenPicture), so that a text changing every second costs one request and
// no round trip. Elsewhere, and where the window's pixels are laid out otherwise, the
// control paints through Qt's backing store as usual.
//
// The control keeps one as a member, returns no paint engine (paintEngine() is asked
// only while it paints on screen) and starts its paint event with
//     QPoint offset;
//     if (m_screen.Takes(redirected(&offset) != nullptr))
//         return;
#pragma once

#include "gui/status/ScreenPicture.h"

#include <QImage>

#include <functional>

class QPainter;
class QWidget;

namespace yax::gui {

class ScreenPainter {
public:
    // paint: paints the control as its paint event does onto the given painter (on a
    // picture); false when it cannot, and the control is then rendered through its paint
    // event (the slower way). wanted: false leaves the control painting through the
    // backing store.
    ScreenPainter(QWidget& control, std::function<bool(QPainter&)> paint, bool wanted = true);
    ScreenPainter(const ScreenPainter&) = delete;
    ScreenPainter& operator=(const ScreenPainter&) = delete;

    // True when the paint event is done with: the control is rendered the usual way
    // right after it, in the same pass of the event loop, and the picture goes onto its
    // window. redirected: the event paints elsewhere (a rendering into a picture).
    bool Takes(bool redirected);

private:
    // The control's window is painted from pictures.
    bool OnScreen() const;
    void Put();

    QWidget& m_control;
    std::function<bool(QPainter&)> m_paint;
    QImage m_image; // kept: a picture's painter is set up once
    ScreenPicture m_picture;
    bool m_queued = false;
};

} // namespace yax::gui
