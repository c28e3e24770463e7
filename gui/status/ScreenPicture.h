// Puts a control's picture straight onto its own X window (X11 PutImage), outside Qt's
// backing store.
//
// The status line's clock is the only thing that changes on an idle screen, once a
// second. Through the backing store each new picture costs a round trip to the X server
// first (Qt waits until the server has read the shared memory it last flushed from
// before painting into it again), which wakes the program three times a second instead
// of once. A small control with a window of its own can instead send its few hundred
// pixels with the request: no shared memory, nothing to wait for.
#pragma once

#include <QtGlobal>

#include <cstdint>

class QImage;

struct xcb_connection_t;

namespace yax::gui {

class ScreenPicture {
public:
    ScreenPicture() = default;
    ~ScreenPicture();
    ScreenPicture(const ScreenPicture&) = delete;
    ScreenPicture& operator=(const ScreenPicture&) = delete;

    // True when the desktop is an X server: a control can then be given a native window
    // and paint on screen through Put.
    static bool Available();

    // Puts picture (Format_RGB32, in device pixels) at the window's top left corner.
    // False, with nothing sent, when the window's pixels are not laid out like the
    // picture's (another visual or byte order): the control then has to paint through the
    // backing store.
    bool Put(quintptr window, const QImage& picture);

private:
    bool Adopt(quintptr window);
    void Release();

    xcb_connection_t* m_connection = nullptr;
    uint32_t m_window = 0;
    uint32_t m_gc = 0; // made only for a window whose pixels are laid out like the pictures
    uint8_t m_depth = 0;
};

} // namespace yax::gui
