// Side tabs with horizontal labels: the style draws a side tab's label turned by a
// quarter, so the painter turns it back.
#include "gui/notebook/SideTabBar.h"

#include <QStyleOptionTab>
#include <QStylePainter>

namespace yax::gui {

namespace {
bool AtSide(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedEast || shape == QTabBar::RoundedWest || shape == QTabBar::TriangularEast ||
           shape == QTabBar::TriangularWest;
}

bool AtEast(QTabBar::Shape shape) { return shape == QTabBar::RoundedEast || shape == QTabBar::TriangularEast; }
} // namespace

QSize SideTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    if (AtSide(shape()))
        size.transpose();
    return size;
}

void SideTabBar::paintEvent(QPaintEvent* event)
{
    if (!AtSide(shape())) {
        QTabBar::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        painter.save();
        QSize turned = option.rect.size();
        turned.transpose();
        QRect label(QPoint(), turned);
        label.moveCenter(option.rect.center());
        option.rect = label;
        QPoint centre = tabRect(i).center();
        painter.translate(centre);
        painter.rotate(AtEast(shape()) ? -90 : 90);
        painter.translate(-centre);
        painter.drawControl(QStyle::CE_TabBarTabLabel, option);
        painter.restore();
    }
}

} // namespace yax::gui
