// The window hints of dialogs.
#include "gui/DialogDecorations.h"

#include <QDialog>
#include <QEvent>

namespace yax::gui {

bool DialogDecorations::eventFilter(QObject* watched, QEvent* event)
{
    // Polish comes before the window exists, so the hints need no new window.
    if (event->type() == QEvent::Polish) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && (dialog->windowFlags() & Qt::WindowMaximizeButtonHint ||
                                             !(dialog->windowFlags() & Qt::CustomizeWindowHint))) {
            const Qt::WindowFlags keep = dialog->windowFlags() & (Qt::WindowStaysOnTopHint | Qt::WindowType_Mask);
            dialog->setWindowFlags(keep | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace yax::gui
