// The terminal window's layout: whole cells, scroll bars that appear when the window is
// smaller than the screen and take room from each other, at least 30 columns and 5
// rows, the size limits, the frame fitted to the cells with its top edge kept, and
// every scroll-bar command moving the view origin.
#pragma once

#include <QObject>

namespace yax::test {

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void computeLayout_data();
    void computeLayout();
    void sizeLimits();
    void scrollTarget_data();
    void scrollTarget();
    void frameFitsTheCells_data();
    void frameFitsTheCells();
    void scrollBarCommandsMoveTheView();
    void wheelScrollsTheRows();
};

} // namespace yax::test
