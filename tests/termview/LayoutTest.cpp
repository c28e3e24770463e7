// Layout of the terminal window.
#include "tests/termview/LayoutTest.h"

#include "tests/termview/ViewRig.h"

#include "gui/terminal/TerminalLayout.h"
#include "options/Options.h"

#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

// Registering the metatype lets ScrollCommand serve as a QTest data column.
Q_DECLARE_METATYPE(yax::ScrollCommand)

namespace yax::test {

namespace {

// The screen is 80 by 24 with 8 by 16 cells and 16-pixel bars, which makes it 640 by 384 when
// whole. Extra holds height taken by other strips.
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

// Take "narrow: both bars" at 600 by 384. A horizontal bar is needed, which leaves 368 pixels, or
// 23 rows. That calls for a vertical bar, which leaves 584 pixels, or 73 columns. In "low: both
// bars", 624 pixels give 78 columns and 284 pixels give 18 rows, so the fitted height is 18 * 16 +
// 16 = 304. A tiny window still keeps 30 by 5, and is fitted at 256 by 96.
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
    // 300 minus 50 extra minus a 16-pixel bar leaves 234 pixels, which gives 15 rows. The fitted
    // height is then 15 * 16 + 16 + 50 = 306.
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

// With WholeCells set, a partial cell no longer counts. 636 by 376 then shows (636 - 16) / 8 = 77
// columns and (376 - 16) / 16 = 22 rows, with both bars. An exact 640 by 384 still needs no bars.
void LayoutTest::wholeCellsOnly()
{
    // Half a cell short: the fitted frame may count it, a freely sized window may not.
    LayoutInput in = Input(636, 376);
    in.WholeCells = true;
    const Layout l = ComputeLayout(in);
    QVERIFY(l.HBar && l.VBar);
    QCOMPARE(l.VisibleColumns, (636 - 16) / 8);
    QCOMPARE(l.VisibleRows, (376 - 16) / 16);
    in = Input(640, 384);
    in.WholeCells = true;
    QVERIFY(!ComputeLayout(in).HBar && !ComputeLayout(in).VBar);
}

void LayoutTest::sizeLimits()
{
    // The minimum is 30 columns plus a bar, 256 wide. Its height is 5 rows minus 2, plus the extra
    // and a bar: 78 + 30 + 16 = 124. The maximum is the whole screen plus a bar and the extra, 656
    // by 430.
    const SizeLimits s = ComputeSizeLimits(Input(0, 0, 30));
    QCOMPARE(QSize(s.MinWidth, s.MinHeight), QSize(30 * 8 + 16, 5 * 16 - 2 + 30 + 16));
    QCOMPARE(QSize(s.MaxWidth, s.MaxHeight), QSize(80 * 8 + 16, 24 * 16 + 30 + 16));
    // The smallest window still shows 30 columns and 5 rows.
    const Layout l = ComputeLayout(Input(s.MinWidth, s.MinHeight, 30));
    QCOMPARE(l.VisibleColumns, 30);
    QCOMPARE(l.VisibleRows, 5);
}

// ScrollTarget is called with 10 rows visible of 24, so it may move between 0 and 14. A page moves
// by 9, so 12 goes to 3 and 2 goes to 11. Results are clamped to that range.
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

void LayoutTest::windowKeepsTheSizeGiven_data()
{
    QTest::addColumn<QSize>("offered");
    QTest::addColumn<bool>("hbar");
    QTest::addColumn<bool>("vbar");
    QTest::newRow("whole screen and more") << QSize(900, 600) << false << false;
    QTest::newRow("between cells") << QSize(500, 333) << true << true;
    QTest::newRow("narrow") << QSize(420, 500) << true << false;
    QTest::newRow("low") << QSize(700, 200) << false << true;
}

void LayoutTest::windowKeepsTheSizeGiven()
{
    QFETCH(QSize, offered);
    QFETCH(bool, hbar);
    QFETCH(bool, vbar);
    ViewRig rig;
    gui::TerminalView* view = rig.View;
    // The chrome is the window's size minus the view's, so that resizing by offered plus chrome
    // gives the view exactly the offered size.
    const QSize chrome = rig.Window.size() - view->size();
    rig.Window.resize(offered + chrome);
    QTRY_COMPARE(view->size(), offered);
    // Nothing shrinks it back to whole cells, and nothing caps it.
    QTest::qWait(50);
    QCOMPARE(view->size(), offered);
    QVERIFY(rig.Window.maximumWidth() >= 10000 && rig.Window.maximumHeight() >= 10000);

    const Layout& l = view->CurrentLayout();
    QCOMPARE(l.HBar, hbar);
    QCOMPARE(l.VBar, vbar);
    QCOMPARE(view->HBar()->isVisible(), hbar);
    QCOMPARE(view->VBar()->isVisible(), vbar);
    // The cells sit in the middle of the room the bars leave, on the background colour.
    const FontCell cell = view->Cell();
    // The real bar width comes from the style, not the 16 pixels that the unit tests use.
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize room(offered.width() - (vbar ? bar : 0), offered.height() - (hbar ? bar : 0));
    const QSize used(l.VisibleColumns * cell.Width, l.VisibleRows * cell.Height);
    // The cells sit at half the spare room on each axis. The offset is never negative, even when
    // the cells overflow the room.
    QCOMPARE(view->CellOrigin(), QPoint(std::max(0, (room.width() - used.width()) / 2),
                                        std::max(0, (room.height() - used.height()) / 2)));
    // With a vertical bar, its right edge must be the view's last pixel column. Without one, the
    // bar's geometry is only compared with itself.
    QCOMPARE(view->VBar()->geometry().right(), vbar ? offered.width() - 1 : view->VBar()->geometry().right());
}

void LayoutTest::maximisedWindowCentresTheScreen()
{
    ViewRig rig;
    gui::TerminalView* view = rig.View;
    // Background index 4 is drawn as RGB 0, 0, 0xAA, the colour that the pixel checks below
    // expect.
    Opt.ColorBackground = 4;  // blue
    // The host paints the screen blue, clears it, homes the cursor and writes "X" in cell 0, 0.
    rig.HostSends("\x1b[44m\x1b[2J\x1b[HX");
    rig.Window.showMaximized();
    QTRY_VERIFY(view->width() > 700);
    QCOMPARE(rig.Window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QVERIFY(!view->CurrentLayout().HBar && !view->CurrentLayout().VBar);
    const FontCell cell = view->Cell();
    const QPoint origin = view->CellOrigin();
    QCOMPARE(origin.x(), (view->width() - 80 * cell.Width) / 2);
    QCOMPARE(origin.y(), (view->height() - 24 * cell.Height) / 2);
    const QImage shown = view->grab().toImage();
    // Left of the cells and inside the first cell: both the background colour, not black.
    QCOMPARE(shown.pixelColor(origin.x() / 2, origin.y() + 2), QColor(0, 0, 0xAA));
    QCOMPARE(shown.pixelColor(origin.x() + cell.Width + 1, origin.y() + 1), QColor(0, 0, 0xAA));
    // A click in the first cell is a click on cell 0, 0 of the screen.
    QTest::mousePress(view, Qt::RightButton, {}, origin + QPoint(1, 1));
    QTest::mouseMove(view, origin + QPoint(cell.Width * 3 - 1, 1));
    QTest::mouseRelease(view, Qt::RightButton, {}, origin + QPoint(cell.Width * 3 - 1, 1));
    QCOMPARE(QString::fromStdString(rig.Desktop.Clipboard), QStringLiteral("X"));
    // Opt is global and outlives this test, so the background is put back for the tests that
    // follow.
    Opt.ColorBackground = 0;
}

void LayoutTest::largerCellsGrowTheWindow()
{
    ViewRig rig;
    gui::TerminalView* view = rig.View;
    const QSize before = view->size();
    // The cell grows to 9 by 18, so 80 by 24 cells need 720 by 432, which fits the 800 by 600
    // offscreen screen. PaintChanges makes the view pick up the new size, and restoring 8 by 16
    // must bring back the old size.
    Opt.FontWidth = 9;
    Opt.FontHeight = 18;
    view->PaintChanges();
    QTRY_VERIFY(view->Cell().Width > 8);
    // The offscreen screen (800 x 600) holds 80 x 24 of the larger cells without bars.
    const FontCell cell = view->Cell();
    QTRY_COMPARE(view->size(), QSize(80 * cell.Width, 24 * cell.Height));
    QVERIFY(view->size().width() > before.width());
    QVERIFY(!view->CurrentLayout().HBar);
    Opt.FontWidth = 8;
    Opt.FontHeight = 16;
    view->PaintChanges();
    QTRY_COMPARE(view->size(), before);
}

void LayoutTest::viewFollowsTheCursor()
{
    ViewRig rig;
    gui::TerminalView* view = rig.View;
    // A 160-pixel-high view needs a vertical bar, so only some of the 24 rows are visible.
    rig.Window.resize(rig.Window.size() - view->size() + QSize(640, 160));
    QTRY_VERIFY(view->CurrentLayout().VBar);
    const int rows = view->CurrentLayout().VisibleRows;
    QCOMPARE(view->ViewRow(), 0);
    // The host moves the cursor to the last row: the view goes with it.
    rig.HostSends("\x1b[24;1Hbottom");
    // The cursor moved to row 24, so the view scrolls just far enough to show it as its last
    // visible row.
    QCOMPARE(view->ViewRow(), 24 - rows);
    QCOMPARE(view->VBar()->value(), 24 - rows);
    // And back up to the top.
    rig.HostSends("\x1b[1;1Htop");
    QCOMPARE(view->ViewRow(), 0);
    // Scrolling away by hand stays until the cursor moves again.
    view->ScrollView(Qt::Vertical, ScrollCommand::Position, 10);
    view->PaintChanges();
    QCOMPARE(view->ViewRow(), 10);
}

void LayoutTest::scrollBarCommandsMoveTheView()
{
    ViewRig rig;
    gui::TerminalView* view = rig.View;
    const QSize chrome = rig.Window.size() - view->size();
    rig.Window.resize(QSize(400, 200) + chrome);
    QTRY_COMPARE(view->size(), QSize(400, 200));
    const int rows = view->CurrentLayout().VisibleRows;
    const int cols = view->CurrentLayout().VisibleColumns;
    QScrollBar* v = view->VBar();
    QScrollBar* h = view->HBar();

    // A single step moves one row, and a page step moves one row less than a page. To maximum is
    // 24 minus the visible rows, and every move is clamped at 0.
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
    // The first horizontal page step moves the view from column 0 to cols minus 1 columns, but no
    // further than 80 minus cols.
    QCOMPARE(view->ViewCol(), std::min(cols - 1, 80 - cols));
    QCOMPARE(h->value(), view->ViewCol());
    h->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(view->ViewCol(), std::min(cols - 1, 80 - cols) - 1);
    // The horizontal position 500 is clamped to the last possible origin, 80 minus the visible
    // columns.
    view->ScrollView(Qt::Horizontal, ScrollCommand::Position, 500);
    QCOMPARE(view->ViewCol(), 80 - cols);

    // The drawn screen follows the origin: the cell at the view's top left is the cell
    // of the screen at the origin.
    rig.HostSends("\x1b[1;1H\x1b[44m" + std::string(80, ' ') + "\x1b[0m");
    view->ScrollView(Qt::Vertical, ScrollCommand::Position, 0);
    const QImage shown = view->grab().toImage();
    const QPoint first = view->CellOrigin() + QPoint(1, 1);
    QCOMPARE(shown.pixelColor(first), QColor(0, 0, 0xAA));
    view->ScrollView(Qt::Vertical, ScrollCommand::Position, 1);
    QCOMPARE(view->grab().toImage().pixelColor(first), QColor(Qt::black));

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
    // A wheel delta of -120 (one notch toward the user) scrolls the view down 3 rows.
    QWheelEvent down(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &down);
    QCOMPARE(view->ViewRow(), 3);
}

} // namespace yax::test
