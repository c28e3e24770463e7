// The strips' background and frame.
#include "gui/status/StripWidget.h"

#include <QPainter>

namespace yax::gui {

void Draw3dFrame(QPainter& painter, const QRect& r, const QPalette& palette, bool raised)
{
    const QColor topLeft = raised ? palette.color(QPalette::Light) : palette.color(QPalette::Dark);
    const QColor bottomRight = raised ? palette.color(QPalette::Dark) : palette.color(QPalette::Light);
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

StripWidget::StripWidget(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

int StripWidget::ShowStrip(bool visible)
{
    const int before = TakenHeight();
    m_shown = visible;
    if (visible) {
        setFixedHeight(StripHeight());
        show();
    } else {
        hide();
    }
    return TakenHeight() - before;
}

void StripWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    Draw3dFrame(painter, rect(), palette(), true);
}

} // namespace yax::gui
