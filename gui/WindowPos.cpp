// Saving and restoring the frame window's position.
#include "gui/WindowPos.h"

#include "app/Desktop.h"
#include "app/Platform.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace yax::gui {

namespace {

QRect AvailableArea(const QRect& frame)
{
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

QRect CorrectedFrame(const QRect& frame, const QRect& available)
{
    QRect r = frame;
    if (r.top() < available.top())
        r.moveTop(available.top());
    return r;
}

bool RestoreWindowPos(QWidget* frame, Desktop& desktop)
{
    auto saved = desktop.ProfileRead(kProfileApp, kWindowPosKey);
    if (!saved || saved->empty())
        return false;
    QByteArray bytes(reinterpret_cast<const char*>(saved->data()), static_cast<qsizetype>(saved->size()));
    if (!frame->restoreGeometry(bytes))
        return false;
    if (!frame->isMaximized()) {
        QRect now = frame->frameGeometry();
        QRect corrected = CorrectedFrame(now, AvailableArea(now));
        if (corrected != now)
            frame->move(corrected.topLeft());
    }
    return true;
}

void SaveWindowPos(QWidget* frame, Desktop& desktop)
{
    if (frame->isMinimized())
        return;
    QByteArray bytes = frame->saveGeometry();
    desktop.ProfileWrite(kProfileApp, kWindowPosKey, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void CenterOnScreen(QWidget* frame)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    // The size the terminal's whole screen and the strips ask for, within the work area.
    QSize size = frame->sizeHint().boundedTo(area.size());
    frame->resize(size);
    WindowRect over{area.x(), area.y(), area.width(), area.height()};
    WindowRect win{0, 0, size.width(), size.height()};
    WindowRect placed = CenterRect(over, win, false);
    frame->move(placed.X, placed.Y);
}

} // namespace yax::gui
