// Layout of the terminal window.
#include "tests/termview/LayoutTest.h"

#include "tests/termview/ViewRig.h"

#include "gui/terminal/TerminalLayout.h"

#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

Q_DECLARE_METATYPE(yax::ScrollCommand)

namespace yax::test {

namespace {

LayoutInput Input(int width, int height, int extra = 0)
{
    LayoutInput in;
    in.Width = width;
    in.Height = height;
    in.CellWidth = 8;
    in.CellHeight = 16;
    in.Columns = 80;
    in.Rows = 24;
    in.VBarWidth = 16;
    in.HBarHeight = 16;
    in.ExtraHeight = extra;
    return in;
}

} // namespace

void LayoutTest::computeLayout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("extra");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("hbar");
    QTest::addColumn<bool>("vbar");
    QTest::addColumn<QSize>("fit");
    QTest::newRow("whole screen") << 640 << 384 << 0 << 80 << 24 << false << false << QSize(640, 384);
    QTest::newRow("larger, no bars") << 900 << 700 << 0 << 80 << 24 << false << false << QSize(640, 384);
    QTest::newRow("half a cell short rounds up") << 636 << 376 << 0 << 80 << 24 << false << false << QSize(640, 384);
    QTest::newRow("narrow: both bars") << 600 << 384 << 0 << 73 << 23 << true << true << QSize(600, 384);
    QTest::newRow("low: both bars") << 640 << 300 << 0 << 78 << 18 << true << true << QSize(640, 304);
    QTest::newRow("narrow, tall enough") << 600 << 420 << 0 << 75 << 24 << true << false << QSize(600, 400);
    QTest::newRow("tiny keeps 30 x 5") << 100 << 40 << 0 << 30 << 5 << true << true << QSize(256, 96);
    QTest::newRow("extra strips") << 640 << 434 << 50 << 80 << 24 << false << false << QSize(640, 434);
    QTest::newRow("extra strips, low") << 640 << 300 << 50 << 78 << 15 << true << true << QSize(640, 306);
}

void LayoutTest::computeLayout()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, extra);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(bool, hbar);
    QFETCH(bool, vbar);
    QFETCH(QSize, fit);
    const Layout l = ComputeLayout(Input(width, height, extra));
    QCOMPARE(l.VisibleColumns, columns);
    QCOMPARE(l.VisibleRows, rows);
    QCOMPARE(l.HBar, hbar);
    QCOMPARE(l.VBar, vbar);
    QCOMPARE(QSize(l.Width, l.Height), fit);
}

void LayoutTest::sizeLimits()
{
    const SizeLimits s = ComputeSizeLimits(Input(0, 0, 30));
    QCOMPARE(QSize(s.MinWidth, s.MinHeight), QSize(30 * 8 + 16, 5 * 16 - 2 + 30 + 16));
    QCOMPARE(QSize(s.MaxWidth, s.MaxHeight), QSize(80 * 8 + 16, 24 * 16 + 30 + 16));
    // The smallest window still shows 30 columns and 5 rows.
    const Layout l = ComputeLayout(Input(s.MinWidth, s.MinHeight, 30));
    QCOMPARE(l.VisibleColumns, 30);
    QCOMPARE(l.VisibleRows, 5);
}

void LayoutTest::scrollTarget_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<ScrollCommand>("cmd");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("expected");
    // 10 visible of 24.
    QTest::newRow("line back") << 5 << ScrollCommand::LineBack << 0 << 4;
    QTest::newRow("line back at 0") << 0 << ScrollCommand::LineBack << 0 << 0;
    QTest::newRow("line forward") << 5 << ScrollCommand::LineForward << 0 << 6;
    QTest::newRow("line forward at end") << 14 << ScrollCommand::LineForward << 0 << 14;
    QTest::newRow("page back") << 12 << ScrollCommand::PageBack << 0 << 3;
    QTest::newRow("page back clamps") << 5 << ScrollCommand::PageBack << 0 << 0;
    QTest::newRow("page forward") << 2 << ScrollCommand::PageForward << 0 << 11;
    QTest::newRow("page forward clamps") << 10 << ScrollCommand::PageForward << 0 << 14;
    QTest::newRow("track") << 0 << ScrollCommand::Track << 7 << 7;
    QTest::newRow("position clamps") << 0 << ScrollCommand::Position << 99 << 14;
}

void LayoutTest::scrollTarget()
{
    QFETCH(int, current);
    QFETCH(ScrollCommand, cmd);
    QFETCH(int, pos);
    QFETCH(int, expected);
    QCOMPARE(ScrollTarget(current, cmd, pos, 10, 24), expected);
}

void LayoutTest::frameFitsTheCells_data()
{
    QTest::addColumn<QSize>("offered");
    QTest::addColumn<bool>("hbar");
    QTest::addColumn<bool>("vbar");
    QTest::newRow("whole screen and more") << QSize(900, 600) << false << false;
    QTest::newRow("between cells") << QSize(500, 333) << true << true;
    QTest::newRow("narrow") << QSize(420, 500) << true << false;
    QTest::newRow("low") << QSize(700, 200) << false << true;
    QTest::newRow("below the minimum") << QSize(50, 50) << true << true;
}

void LayoutTest::frameFitsTheCells()
{
    QFETCH(QSize, offered);
    QFETCH(bool, hbar);
    QFETCH(bool, vbar);
    ViewRig rig;
    gui::TerminalView* view = rig.View;
    const int top = rig.Window.geometry().top();
    const QSize chrome = rig.Window.size() - view->size();
    rig.Window.resize(offered + chrome);
    QCoreApplication::processEvents();

    // The window was made to hold exactly the visible cells and the bars.
    const Layout& l = view->CurrentLayout();
    QTRY_COMPARE(view->size(), QSize(l.Width, l.Height));
    QCOMPARE(l.HBar, hbar);
    QCOMPARE(l.VBar, vbar);
    QCOMPARE(view->HBar()->isVisible(), hbar);
    QCOMPARE(view->VBar()->isVisible(), vbar);
    QVERIFY(l.VisibleColumns >= 30 && l.VisibleColumns <= 80);
    QVERIFY(l.VisibleRows >= 5 && l.VisibleRows <= 24);
    const FontCell cell = view->Cell();
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QCOMPARE(view->size(), QSize(l.VisibleColumns * cell.Width + (vbar ? bar : 0),
                                 l.VisibleRows * cell.Height + (hbar ? bar : 0)));
    QCOMPARE(rig.Window.geometry().top(), top);
    // The limits: 30 columns by 5 rows (less two pixels) up to the whole screen, with
    // room for both bars.
    QCOMPARE(view->minimumSize(), QSize(30 * cell.Width + bar, 5 * cell.Height - 2 + bar));
    QCOMPARE(rig.Window.maximumSize(), chrome + QSize(80 * cell.Width + bar, 24 * cell.Height + bar));
}

void LayoutTest::scrollBarCommandsMoveTheView()
{
    ViewRig rig;
    gui::TerminalView* view = rig.View;
    const QSize chrome = rig.Window.size() - view->size();
    rig.Window.resize(QSize(400, 200) + chrome);
    QTRY_COMPARE(view->size(), QSize(view->CurrentLayout().Width, view->CurrentLayout().Height));
    const int rows = view->CurrentLayout().VisibleRows;
    const int cols = view->CurrentLayout().VisibleColumns;
    QScrollBar* v = view->VBar();
    QScrollBar* h = view->HBar();

    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(view->ViewRow(), 1);
    v->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(view->ViewRow(), 1 + rows - 1);
    v->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(view->ViewRow(), 24 - rows);
    QCOMPARE(v->value(), 24 - rows);
    v->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(view->ViewRow(), 23 - rows);
    v->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(view->ViewRow(), std::max(0, 23 - rows - (rows - 1)));
    v->setSliderPosition(2);
    v->triggerAction(QAbstractSlider::SliderMove);
    QCOMPARE(view->ViewRow(), 2);
    v->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(view->ViewRow(), 0);

    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(view->ViewCol(), std::min(cols - 1, 80 - cols));
    QCOMPARE(h->value(), view->ViewCol());
    h->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(view->ViewCol(), std::min(cols - 1, 80 - cols) - 1);
    view->ScrollView(Qt::Horizontal, ScrollCommand::Position, 500);
    QCOMPARE(view->ViewCol(), 80 - cols);

    // The drawn screen follows the origin: the cell at the view's top left is the cell
    // of the screen at the origin.
    rig.HostSends("\x1b[1;1H\x1b[44m" + std::string(80, ' ') + "\x1b[0m");
    view->ScrollView(Qt::Vertical, ScrollCommand::Position, 0);
    const QImage shown = view->grab().toImage();
    QCOMPARE(shown.pixelColor(1, 1), QColor(0, 0, 0xAA));
    view->ScrollView(Qt::Vertical, ScrollCommand::Position, 1);
    QCOMPARE(view->grab().toImage().pixelColor(1, 1), QColor(Qt::black));

    // Removing a bar puts its axis back to 0.
    rig.Window.resize(QSize(900, 600) + chrome);
    QTRY_VERIFY(!view->CurrentLayout().VBar);
    QCOMPARE(view->ViewRow(), 0);
    QCOMPARE(view->ViewCol(), 0);
}

void LayoutTest::wheelScrollsTheRows()
{
    ViewRig rig;
    gui::TerminalView* view = rig.View;
    rig.Window.resize(rig.Window.size() - view->size() + QSize(640, 150));
    QTRY_VERIFY(view->CurrentLayout().VBar);
    QWheelEvent down(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &down);
    QCOMPARE(view->ViewRow(), 3);
}

} // namespace yax::test
