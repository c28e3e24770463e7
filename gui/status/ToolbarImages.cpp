// The toolbar images, drawn on a 24-unit grid and scaled for the large buttons.
#include "gui/status/ToolbarImages.h"

#include "gui/status/ToolbarTable.h"

#include <QPainter>
#include <QPainterPath>

namespace yax::gui {

namespace {

const QColor kInk(40, 40, 40);
const QColor kPaper(250, 250, 240);
const QColor kGo(30, 160, 40);
const QColor kStop(200, 30, 30);
const QColor kBlue(40, 80, 190);

void Page(QPainter& p, QRectF r = QRectF(5, 3, 13, 17))
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(QPen(QColor(140, 140, 140), 1));
    for (qreal y = r.top() + 4; y < r.bottom() - 2; y += 3)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void Clipboard(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(170, 120, 60));
    p.drawRoundedRect(QRectF(3, 4, 14, 17), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(5, 6, 10, 13));
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(QRectF(7, 2.5, 6, 3));
}

void RightArrow(QPainter& p, QColor c)
{
    QPainterPath path;
    path.moveTo(13, 12);
    path.lineTo(17, 12);
    path.lineTo(17, 9);
    path.lineTo(22, 14.5);
    path.lineTo(17, 20);
    path.lineTo(17, 17);
    path.lineTo(13, 17);
    path.closeSubpath();
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(c);
    p.drawPath(path);
}

void PlayMark(QPainter& p, QPointF at)
{
    QPainterPath path;
    path.moveTo(at);
    path.lineTo(at + QPointF(0, 9));
    path.lineTo(at + QPointF(8, 4.5));
    path.closeSubpath();
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(kGo);
    p.drawPath(path);
}

void StopMark(QPainter& p, QPointF at)
{
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(kStop);
    p.drawRect(QRectF(at, QSizeF(8, 8)));
}

void Clock(QPainter& p)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(2, 2, 16, 16));
    p.drawLine(QPointF(10, 10), QPointF(10, 5));
    p.drawLine(QPointF(10, 10), QPointF(13.5, 11.5));
}

void Handset(QPainter& p, QColor c, bool down)
{
    p.save();
    if (down) {
        p.translate(12, 12);
        p.rotate(180);
        p.translate(-12, -12);
    }
    QPainterPath path;
    path.moveTo(3, 15);
    path.cubicTo(3, 5, 21, 5, 21, 15);
    path.lineTo(16, 16);
    path.lineTo(15, 12);
    path.cubicTo(13, 11, 11, 11, 9, 12);
    path.lineTo(8, 16);
    path.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(c);
    p.drawPath(path);
    p.restore();
}

void Tray(QPainter& p)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(180, 180, 180));
    QPainterPath path;
    path.moveTo(3, 15);
    path.lineTo(3, 21);
    path.lineTo(21, 21);
    path.lineTo(21, 15);
    path.lineTo(18, 15);
    path.lineTo(18, 18);
    path.lineTo(6, 18);
    path.lineTo(6, 15);
    path.closeSubpath();
    p.drawPath(path);
}

void VerticalArrow(QPainter& p, bool down)
{
    QPainterPath path;
    if (down) {
        path.moveTo(10, 2); path.lineTo(14, 2); path.lineTo(14, 9); path.lineTo(18, 9);
        path.lineTo(12, 16); path.lineTo(6, 9); path.lineTo(10, 9);
    } else {
        path.moveTo(10, 16); path.lineTo(14, 16); path.lineTo(14, 9); path.lineTo(18, 9);
        path.lineTo(12, 2); path.lineTo(6, 9); path.lineTo(10, 9);
    }
    path.closeSubpath();
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(down ? kGo : kBlue);
    p.drawPath(path);
}

void Draw(QPainter& p, int command)
{
    switch (command) {
    case 8140: // phone book
        p.setPen(QPen(kInk, 1));
        p.setBrush(kBlue);
        p.drawRect(QRectF(5, 3, 14, 18));
        p.setBrush(kPaper);
        p.drawRect(QRectF(8, 6, 9, 4));
        p.setPen(QPen(kPaper, 1.5));
        p.drawLine(QPointF(6.5, 4), QPointF(6.5, 20));
        break;
    case 8141: Handset(p, kGo, false); break;
    case 8149: Handset(p, kStop, true); break;
    case 8092: // browse: a page under a magnifier
        Page(p, QRectF(3, 2, 13, 17));
        p.setPen(QPen(kInk, 2));
        p.setBrush(QColor(200, 230, 255, 200));
        p.drawEllipse(QRectF(9, 9, 8, 8));
        p.drawLine(QPointF(16, 16), QPointF(21, 21));
        break;
    case 8018: // clear: a page crossed out
        Page(p);
        p.setPen(QPen(kStop, 2.5));
        p.drawLine(QPointF(4, 4), QPointF(20, 20));
        p.drawLine(QPointF(20, 4), QPointF(4, 20));
        break;
    case 8022: // print
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(7, 3, 10, 7));
        p.setBrush(QColor(170, 170, 170));
        p.drawRoundedRect(QRectF(3, 9, 18, 8), 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(7, 14, 10, 7));
        p.setBrush(kGo);
        p.drawEllipse(QRectF(17, 11, 2, 2));
        break;
    case 8131: // send the clipboard
        Clipboard(p);
        RightArrow(p, kGo);
        break;
    case 8132: // send without CRs
        Clipboard(p);
        p.setPen(QPen(kInk, 1.4));
        p.drawLine(QPointF(12, 9), QPointF(12, 15));
        p.drawLine(QPointF(12, 15), QPointF(7, 15));
        p.drawLine(QPointF(7, 15), QPointF(9, 13));
        p.setPen(QPen(kStop, 1.8));
        p.drawLine(QPointF(5, 8), QPointF(15, 18));
        RightArrow(p, kGo);
        break;
    case 8133: // send quoted
        Clipboard(p);
        p.setPen(QPen(kBlue, 1.6));
        p.drawLine(QPointF(7, 9), QPointF(10, 11.5));
        p.drawLine(QPointF(10, 11.5), QPointF(7, 14));
        RightArrow(p, kGo);
        break;
    case 8074: Tray(p); VerticalArrow(p, true); break;
    case 8077: Tray(p); VerticalArrow(p, false); break;
    case 8094: // plug-ins: a plug
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(230, 200, 60));
        p.drawRoundedRect(QRectF(5, 9, 14, 9), 2, 2);
        p.setBrush(QColor(190, 190, 190));
        p.drawRect(QRectF(8, 3, 2, 6));
        p.drawRect(QRectF(14, 3, 2, 6));
        p.setPen(QPen(kInk, 2));
        p.drawLine(QPointF(12, 18), QPointF(12, 22));
        break;
    case 8044: Page(p, QRectF(3, 2, 12, 18)); PlayMark(p, QPointF(13, 12)); break;
    case 8047: Page(p, QRectF(3, 2, 12, 18)); StopMark(p, QPointF(13, 13)); break;
    case 8036: { // reset the timer: a clock and a turning arrow
        Clock(p);
        p.setPen(QPen(kBlue, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(12, 12, 10, 10), 30 * 16, 270 * 16);
        QPainterPath head;
        head.moveTo(22.5, 13.5); head.lineTo(22.5, 18); head.lineTo(18.5, 16);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawPath(head);
        break;
    }
    case 8038: Clock(p); StopMark(p, QPointF(14, 14)); break;
    case 8039: Clock(p); PlayMark(p, QPointF(14, 13)); break;
    case 8198: // exit: a door and an arrow leaving it
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(150, 100, 50));
        p.drawRect(QRectF(3, 2, 11, 20));
        p.setBrush(QColor(230, 200, 60));
        p.drawEllipse(QRectF(11, 11, 2, 2));
        RightArrow(p, kStop);
        break;
    default: break;
    }
}

bool HasImage(int command)
{
    if (command == 0)
        return false;
    for (const ToolbarEntry& e : ToolbarButtons())
        if (e.Command == command)
            return true;
    return false;
}

} // namespace

QPixmap ToolbarImage(int id)
{
    const bool large = id >= kLargeImageOffset;
    const int command = large ? id - kLargeImageOffset : id;
    if (!HasImage(command))
        return QPixmap();
    const int size = large ? 32 : 24;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    Draw(p, command);
    return pixmap;
}

} // namespace yax::gui
