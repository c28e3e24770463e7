// Marking with the mouse in the terminal window: a stream with button 1 and a rectangle
// with button 2 become clipboard text, the outline shows while the mouse moves and goes
// with the button, Ctrl appends, Shift sends a one-row mark to the host at once, and
// the click that brings the focus to the terminal or activates its window only does
// that.
#pragma once

#include <QObject>

namespace yax::test {

class MarkTest : public QObject {
    Q_OBJECT
private slots:
    void streamAndRectangle();
    void outlineWhileMarking();
    void ctrlAppendsShiftSends();
    void focusClickOnlyFocuses();
    void marksInAScrolledView();
    void clickWithoutDragMarksNothing();
    void markIsTheSelectionAndMiddleClickSendsIt();
};

} // namespace yax::test
