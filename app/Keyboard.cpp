// The program's own NumLock and ScrollLock states. The desktop's keyboard LEDs are not
// the program's to change on Linux; the terminal keeps its own states, switched by the
// user and by the host's keypad modes, and shows them in the status line.
#include "app/Platform.h"

namespace yax {

namespace {
bool numLock = true;
bool scrollLock = false;
}

bool NumLockOn() { return numLock; }
bool ScrollLockOn() { return scrollLock; }
void SetNumLock(bool on) { numLock = on; }
void SetScrollLock(bool on) { scrollLock = on; }

WindowRect CenterRect(const WindowRect& over, const WindowRect& win, bool winIsChild)
{
    WindowRect r = win;
    r.X = win.Width > over.Width ? 0 : (over.Width - win.Width) / 2;
    // Window-system y grows downwards here, so a taller window keeps its top edge at the
    // top edge of the window it is centred over.
    r.Y = win.Height > over.Height ? 0 : (over.Height - win.Height) / 2;
    if (!winIsChild) {
        r.X += over.X;
        r.Y += over.Y;
    }
    return r;
}

} // namespace yax
