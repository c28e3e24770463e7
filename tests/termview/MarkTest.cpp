// Mouse marks in the terminal window.
#include "tests/termview/MarkTest.h"

#include "tests/termview/ViewRig.h"

#include "gui/terminal/SelectionText.h"
#include "options/Options.h"

#include <QLineEdit>
#include <QTest>

namespace yax::test {

namespace {

// The screen is cleared and the cursor homed, four rows of text are written (the last three start
// at column 5), and the cursor then moves to row 20 so that it stays out of the ten rows that
// Changed compares.
constexpr char kScreen[] = "\x1b[2J\x1b[H"
                           "one two three\r\n"
                           "     abcdefghij   \r\n"
                           "     klmno\r\n"
                           "     pqrstuvwxy"
                           "\x1b[20;1H";

// The middle of a cell in widget coordinates (the view at its origin).
QPoint At(const ViewRig& rig, int col, int row)
{
    const FontCell c = rig.View->Cell();
    // Aiming at the middle keeps rounding from landing in a neighbouring cell; with 8 x 16 cells,
    // column 6 of row 0 is pixel (52, 8).
    return {col * c.Width + c.Width / 2, row * c.Height + c.Height / 2};
}

// The press, one move and the release come in that order; a click with no move between press and
// release marks nothing.
void Drag(ViewRig& rig, Qt::MouseButton button, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
{
    QTest::mousePress(rig.View, button, mods, from);
    QTest::mouseMove(rig.View, to);
    QTest::mouseRelease(rig.View, button, mods, to);
}

// Pixels of the grabbed view's first ten rows (the cursor waits below them) that differ
// from the drawn screen.
int Changed(ViewRig& rig)
{
    const QImage shown = rig.View->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& screen = rig.View->ScreenImage();
    int changed = 0;
    // Only the visible columns and the first ten rows are compared, and the loops below are also
    // held to the grabbed image's size.
    const int w = rig.View->CurrentLayout().VisibleColumns * rig.View->Cell().Width;
    const int h = 10 * rig.View->Cell().Height;
    for (int y = 0; y < std::min(h, shown.height()); ++y)
        for (int x = 0; x < std::min(w, shown.width()); ++x)
            changed += shown.pixel(x, y) != screen.pixel(x, y);
    return changed;
}

} // namespace

void MarkTest::streamAndRectangle()
{
    ViewRig rig;
    rig.HostSends(kScreen);
    // The drag runs leftwards, from column 6 to column 4, and still yields columns 4 to 6 in
    // reading order.
    Drag(rig, Qt::LeftButton, At(rig, 6, 0), At(rig, 4, 0));
    QCOMPARE(QString::fromStdString(rig.Desktop.Clipboard), QStringLiteral("two"));
    // A stream across a row end gives the rest of row 0, then row 1 from its first column up to
    // column 9, leading blanks included.
    Drag(rig, Qt::LeftButton, At(rig, 8, 0), At(rig, 9, 1));
    QCOMPARE(QString::fromStdString(rig.Desktop.Clipboard), QStringLiteral("three\n     abcde"));
    // The right button cuts columns 5 to 9 out of each of rows 1 to 3, one line per row.
    Drag(rig, Qt::RightButton, At(rig, 5, 1), At(rig, 9, 3));
    QCOMPARE(QString::fromStdString(rig.Desktop.Clipboard), QStringLiteral("abcde\nklmno\npqrst"));
    // After each release no mark is left open, and none of these marks reached the host.
    QCOMPARE(rig.View->Marking(), MarkKind::None);
    QCOMPARE(QByteArray::fromStdString(rig.Line.Sent()), QByteArray());
}

void MarkTest::outlineWhileMarking()
{
    ViewRig rig;
    rig.HostSends(kScreen);
    // With no mark, the grabbed view equals the drawn screen pixel for pixel.
    QCOMPARE(Changed(rig), 0);
    QTest::mousePress(rig.View, Qt::RightButton, {}, At(rig, 5, 1));
    QTest::mouseMove(rig.View, At(rig, 9, 3));
    QCOMPARE(rig.View->Marking(), MarkKind::Rectangle);
    // The outline: a box of 5 x 3 cells, one pixel inside its edges, in inverted colours.
    const FontCell c = rig.View->Cell();
    const QImage shown = rig.View->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint topLeft(5 * c.Width, 1 * c.Height);
    // This is the last pixel of cell (9, 3), since the box covers columns 5 to 9 and rows 1 to 3.
    const QPoint bottomRight(10 * c.Width - 1, 4 * c.Height - 1);
    // The points checked are both corners, a point on the top edge and one near the bottom of the
    // left edge.
    for (QPoint p : {topLeft, bottomRight, QPoint(topLeft.x() + 3, topLeft.y()), QPoint(topLeft.x(), bottomRight.y() - 2)})
        QCOMPARE(shown.pixel(p) & 0xFFFFFF, ~rig.View->ScreenImage().pixel(p) & 0xFFFFFF);
    // Inside and outside the box nothing changed.
    QCOMPARE(shown.pixel(topLeft + QPoint(3, 3)), rig.View->ScreenImage().pixel(topLeft + QPoint(3, 3)));
    QCOMPARE(shown.pixel(topLeft - QPoint(1, 1)), rig.View->ScreenImage().pixel(topLeft - QPoint(1, 1)));
    // The ring's pixel count is the perimeter with the corners counted once; with 8 x 16 cells it
    // is 2 * (40 + 48) - 4 = 172.
    QCOMPARE(Changed(rig), 2 * (5 * c.Width + 3 * c.Height) - 4);
    QTest::mouseRelease(rig.View, Qt::RightButton, {}, At(rig, 9, 3));
    // Releasing the button takes the whole outline away.
    QCOMPARE(Changed(rig), 0);
}

void MarkTest::ctrlAppendsShiftSends()
{
    ViewRig rig;
    rig.HostSends(kScreen);
    Drag(rig, Qt::LeftButton, At(rig, 0, 0), At(rig, 2, 0));
    // With Ctrl the new mark is added after the clipboard's "one" on a line of its own, and
    // nothing goes to the host.
    Drag(rig, Qt::LeftButton, At(rig, 5, 2), At(rig, 9, 2), Qt::ControlModifier);
    QCOMPARE(QString::fromStdString(rig.Desktop.Clipboard), QStringLiteral("one\nklmno"));
    QCOMPARE(QByteArray::fromStdString(rig.Line.Sent()), QByteArray());
    // With Shift the clipboard is replaced, and the host receives the four bytes "two ".
    Drag(rig, Qt::LeftButton, At(rig, 4, 0), At(rig, 6, 0), Qt::ShiftModifier);
    QCOMPARE(QString::fromStdString(rig.Desktop.Clipboard), QStringLiteral("two"));
    QCOMPARE(QByteArray::fromStdString(rig.Line.Sent(4)), QByteArray("two "));
}

void MarkTest::focusClickOnlyFocuses()
{
    ViewRig rig;
    rig.HostSends(kScreen);
    auto* chat = new QLineEdit(&rig.Window);
    chat->setGeometry(0, 0, 30, 20);
    chat->show();
    chat->setFocus();
    QVERIFY(!rig.View->hasFocus());
    // The first drag only moves the focus to the view, so the clipboard stays empty; the same drag
    // repeated then marks.
    Drag(rig, Qt::LeftButton, At(rig, 0, 0), At(rig, 2, 0));
    QVERIFY(rig.View->hasFocus());
    QVERIFY(rig.Desktop.Clipboard.empty());
    Drag(rig, Qt::LeftButton, At(rig, 0, 0), At(rig, 2, 0));
    QCOMPARE(QString::fromStdString(rig.Desktop.Clipboard), QStringLiteral("one"));

    // The click that activates the main window from another one does not mark either.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    rig.Window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&rig.Window));
    // This drag is the first click after the window was activated again, so "one" stays on the
    // clipboard.
    Drag(rig, Qt::LeftButton, At(rig, 4, 0), At(rig, 6, 0));
    QCOMPARE(QString::fromStdString(rig.Desktop.Clipboard), QStringLiteral("one"));
}

void MarkTest::marksInAScrolledView()
{
    ViewRig rig;
    // The view area becomes 300 x 120 pixels, smaller than the screen, and both scroll bars appear
    // once the layout has caught up.
    rig.Window.resize(rig.Window.size() - rig.View->size() + QSize(300, 120));
    QTRY_VERIFY(rig.View->CurrentLayout().HBar && rig.View->CurrentLayout().VBar);
    rig.HostSends(kScreen);
    rig.View->ScrollView(Qt::Horizontal, ScrollCommand::Position, 4);
    rig.View->ScrollView(Qt::Vertical, ScrollCommand::Position, 1);
    // The view's top-left cell is column 4 of row 1.
    Drag(rig, Qt::LeftButton, At(rig, 1, 0), At(rig, 5, 0));
    QCOMPARE(QString::fromStdString(rig.Desktop.Clipboard), QStringLiteral("abcde"));
}

void MarkTest::clickWithoutDragMarksNothing()
{
    ViewRig rig;
    rig.HostSends(kScreen);
    // The clipboard is filled first so that any click that overwrote it would show.
    rig.Desktop.Clipboard = "copied elsewhere";
    rig.Desktop.HasClipboardText = true;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton})
        for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            QTest::mouseClick(rig.View, button, mods, At(rig, 1, 0));
            QCOMPARE(QString::fromStdString(rig.Desktop.Clipboard), QStringLiteral("copied elsewhere"));
        }
    QCOMPARE(rig.View->Marking(), MarkKind::None);
    QCOMPARE(QByteArray::fromStdString(rig.Line.Sent()), QByteArray());
    // A drag within the letter's row still marks.
    Drag(rig, Qt::LeftButton, At(rig, 0, 0), At(rig, 1, 0));
    QCOMPARE(QString::fromStdString(rig.Desktop.Clipboard), QStringLiteral("on"));
}

void MarkTest::markIsTheSelectionAndMiddleClickSendsIt()
{
    ViewRig rig;
    rig.HostSends(kScreen);
    // The option is set before the middle click; the bytes expected below end each row with CR LF.
    Opt.AsciiCrToCrLf = 1;
    rig.Desktop.Clipboard = "clipboard";
    rig.Desktop.HasClipboardText = true;
    Drag(rig, Qt::LeftButton, At(rig, 4, 0), At(rig, 6, 0), Qt::ControlModifier);
    // The clipboard took the appended text; the selection is the mark alone.
    QCOMPARE(QString::fromStdString(rig.Desktop.Clipboard), QStringLiteral("clipboard\ntwo"));
    QCOMPARE(QString::fromStdString(gui::SelectionText()), QStringLiteral("two"));
    QCOMPARE(QByteArray::fromStdString(rig.Line.Sent()), QByteArray());
    // The middle button sends it as Shift+Ins sends the clipboard: with a line end.
    QTest::mouseClick(rig.View, Qt::MiddleButton, {}, At(rig, 20, 10));
    QCOMPARE(QByteArray::fromStdString(rig.Line.Sent(5)), QByteArray("two\r\n"));
    // A rectangle of two rows.
    Drag(rig, Qt::RightButton, At(rig, 5, 1), At(rig, 7, 2));
    QCOMPARE(QString::fromStdString(gui::SelectionText()), QStringLiteral("abc\nklm"));
    QTest::mouseClick(rig.View, Qt::MiddleButton, {}, At(rig, 20, 10));
    // Each row of the rectangle is sent with its own CR LF, ten bytes in all.
    QCOMPARE(QByteArray::fromStdString(rig.Line.Sent(10)), QByteArray("abc\r\nklm\r\n"));
}

} // namespace yax::test
