// The LED images: a round lamp with a dark rim, lit with a highlight when on; green
// for the line, amber while the host holds the LEDs, red for Doorway mode.
#include "gui/status/LedImages.h"

#include <QPainter>
#include <QRadialGradient>

namespace yax::gui {

namespace {

QPixmap DrawLed(QColor lit, bool on)
{
    QPixmap pixmap(kLedSize, kLedSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(1.5, 1.5, kLedSize - 3.0, kLedSize - 3.0);
    const QColor face = on ? lit : lit.darker(320);
    QRadialGradient glow(QPointF(6.0, 6.0), 7.0);
    glow.setColorAt(0.0, on ? face.lighter(160) : face.lighter(130));
    glow.setColorAt(1.0, face);
    p.setBrush(glow);
    p.setPen(QPen(QColor(40, 40, 40), 1.0));
    p.drawEllipse(body);
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(QRectF(4.5, 4.0, 3.0, 2.5));
    }
    return pixmap;
}

} // namespace

QPixmap LedImage(int id)
{
    switch (id) {
    case kLedOff: return DrawLed(QColor(40, 230, 40), false);
    case kLedOn: return DrawLed(QColor(40, 230, 40), true);
    case kLedFrozenOff: return DrawLed(QColor(250, 190, 20), false);
    case kLedFrozenOn: return DrawLed(QColor(250, 190, 20), true);
    case kLedDoorwayOff: return DrawLed(QColor(240, 40, 40), false);
    case kLedDoorwayOn: return DrawLed(QColor(240, 40, 40), true);
    default: return QPixmap();
    }
}

int LedImageId(bool on, bool frozen, bool doorwayLed)
{
    if (!frozen && doorwayLed)
        return kLedDoorwayOff + (on ? 1 : 0);
    return kLedOff + (on ? 1 : 0) + (frozen ? 2 : 0);
}

} // namespace yax::gui
