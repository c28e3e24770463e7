// A tab bar for tabs at the side of a notebook whose labels stay horizontal, so that the
// eleven tabs of the settings notebook stand one below the other at its right edge, all
// visible at once, as major tabs of a notebook do.
#pragma once

#include <QTabBar>

namespace yax::gui {

class SideTabBar : public QTabBar {
    Q_OBJECT
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace yax::gui
