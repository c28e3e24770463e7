// The terminal window: paints the program's cell screen (only the rows that changed),
// the cursor and the outline of a mouse mark; lays itself out in whole cells with
// scroll bars when it is smaller than the screen and sizes the main window to fit;
// turns keystrokes into the terminal's key handling and mouse drags into clipboard
// marks. It shows whatever terminal is installed (TheTerminal) and follows the cell
// size and cursor options as they change.
#pragma once

#include "capture/clipboard/ScreenMark.h"
#include "gui/terminal/CellPainter.h"
#include "gui/terminal/ScreenPicture.h"
#include "gui/terminal/TerminalLayout.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QScrollBar;

namespace yax::gui {

class TerminalView : public QWidget {
    Q_OBJECT
public:
    explicit TerminalView(QWidget* parent = nullptr);
    ~TerminalView() override;

    // Lays the window out for a size offered to it (whole cells, bars and limits) and
    // then resizes the main window so that the cells fit exactly. Offered 9999 x 9999,
    // the main window grows to show the whole screen.
    void LayoutFrame(int width, int height);
    // Grows or shrinks the main window so that the whole screen shows, as far as the
    // desktop's work area allows (at start and when the cell size changes).
    void FitWholeScreen();
    // A scroll-bar command on one axis.
    void ScrollView(Qt::Orientation axis, ScrollCommand cmd, int pos = 0);

    int ViewRow() const { return m_viewRow; }
    int ViewCol() const { return m_viewCol; }
    const Layout& CurrentLayout() const { return m_layout; }
    const SizeLimits& Limits() const { return m_limits; }
    FontCell Cell() const { return m_painter->Cell(); }
    QScrollBar* HBar() const { return m_hbar; }
    QScrollBar* VBar() const { return m_vbar; }

    // Draws the rows of the screen that changed since the last call and asks for them
    // (and a moved cursor) to be repainted. Runs when the event loop goes idle, at
    // most once a frame.
    void PaintChanges();
    // The whole screen as drawn, without cursor and mark.
    const QImage& ScreenImage() const { return m_picture.Image(); }

    // Asks how many milliseconds remain until the line is next read by the short poll
    // that reads a trickling line (-1: it is not read that way); the desktop answers.
    static void SetLinePollQuery(int (*query)());

    // The mark being made with the mouse.
    MarkKind Marking() const { return m_markKind; }

    QSize sizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // Where the cells start in the window (centred when it is larger than they need).
    QPoint CellOrigin() const { return m_origin; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int Columns() const;
    int Rows() const;
    LayoutInput MakeLayoutInput(int width, int height) const;
    void ApplyFontSize();
    void RebuildImage();
    void UpdateLimits();
    void FitFrame();
    void PlaceScrollBars();
    void ScrollBarAction(Qt::Orientation axis, int action);
    bool KeyEventToTerminal(QKeyEvent* event);
    CellPos CellAt(QPoint pos) const;
    void SendSelection();
    QRect CellRect(int row, int col) const;
    QRect CursorRect() const;
    QRegion MarkRegion() const;
    void BlinkCursor();
    bool ChangesPending() const;
    void PaintSoon();

    std::unique_ptr<CellPainter> m_painter;
    ScreenPicture m_picture;
    QScrollBar* m_hbar;
    QScrollBar* m_vbar;
    Layout m_layout;
    SizeLimits m_limits;
    int m_viewRow = 0;
    int m_viewCol = 0;
    bool m_fitPending = false;
    bool m_fitWholeScreen = false;
    QPoint m_origin;

    // The cursor as last painted.
    int m_cursorRow = -1;
    int m_cursorCol = -1;
    bool m_bigCursor = false;
    bool m_cursorOn = true;
    QTimer m_blink;
    QTimer m_frameTimer;
    QElapsedTimer m_sincePaint;
    qint64 m_frameGap = 16;  // the least time from one picture to the next

    bool m_focusedByClick = false;
    QElapsedTimer m_focusIn;  // since the main window became active
    MarkKind m_markKind = MarkKind::None;
    CellPos m_markAnchor;
    CellPos m_markEnd;
    bool m_markDragged = false;
};

} // namespace yax::gui
