// A control painting onto its own X window.
#include "gui/status/ScreenPainter.h"

#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>

namespace yax::gui {

ScreenPainter::ScreenPainter(QWidget& control, std::function<bool(QPainter&)> paint, bool wanted)
    : m_control(control)
    , m_paint(std::move(paint))
{
    if (!wanted || !ScreenPicture::Available())
        return;
    control.setAttribute(Qt::WA_NativeWindow);
    control.setAttribute(Qt::WA_DontCreateNativeAncestors);
    control.setAttribute(Qt::WA_PaintOnScreen);
}

bool ScreenPainter::OnScreen() const { return m_control.testAttribute(Qt::WA_PaintOnScreen); }

bool ScreenPainter::Takes(bool redirected)
{
    if (redirected || !OnScreen())
        return false;
    // The picture is rendered through the control's own paint event, which cannot
    // happen inside it.
    if (!m_queued) {
        m_queued = true;
        QMetaObject::invokeMethod(&m_control, [this] { Put(); }, Qt::QueuedConnection);
    }
    return true;
}

void ScreenPainter::Put()
{
    m_queued = false;
    if (!OnScreen() || !m_control.isVisible())
        return;
    const qreal ratio = m_control.devicePixelRatioF();
    const QSize size = m_control.size() * ratio;
    if (m_image.size() != size || m_image.devicePixelRatio() != ratio) {
        m_image = QImage(size, QImage::Format_RGB32);
        m_image.setDevicePixelRatio(ratio);
    }
    bool painted = false;
    {
        QPainter painter(&m_image);
        painted = m_paint(painter);
    }
    if (!painted)
        m_control.render(&m_image);
    if (!m_picture.Put(m_control.winId(), m_image)) {
        // A window whose pixels are laid out otherwise: paint through the backing store
        // like the other controls.
        m_control.setAttribute(Qt::WA_PaintOnScreen, false);
        m_control.update();
    }
}

} // namespace yax::gui
