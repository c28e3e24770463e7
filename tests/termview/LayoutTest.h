// The terminal window's layout: whole cells, scroll bars that appear when the window is
// smaller than the screen and take room from each other, at least 30 columns and 5
// rows, the size limits, a window that keeps the size the user gives it with the cells
// centred on the background, larger cells growing the window, the view following the
// cursor, and every scroll-bar command moving the view origin.
#pragma once

#include <QObject>

namespace yax::test {

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void computeLayout_data();
    void computeLayout();
    void wholeCellsOnly();
    void sizeLimits();
    void scrollTarget_data();
    void scrollTarget();
    void windowKeepsTheSizeGiven_data();
    void windowKeepsTheSizeGiven();
    void maximisedWindowCentresTheScreen();
    void largerCellsGrowTheWindow();
    void viewFollowsTheCursor();
    void scrollBarCommandsMoveTheView();
    void wheelScrollsTheRows();
};

} // namespace yax::test
