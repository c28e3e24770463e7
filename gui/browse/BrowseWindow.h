// The browse window on the screen: it shows the page the browse thread drew, with the
// scroll bar in thousandths of the capture, and passes keys, scroll-bar actions, size
// changes and mouse marks to the thread. It is exactly as wide as the columns of the
// page; its height holds whole lines (at least 5) and the find bar when that is open.
// Mouse button 1 marks a stream, button 2 a rectangle; the outline is inverted on the
// page while the button is held, and the thread copies the marked text on release.
#pragma once

#include "capture/browse/BrowseView.h"
#include "capture/clipboard/CodePageMap.h"
#include "options/binding/NotebookBinding.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QToolButton;

namespace yax::gui {

class BrowseCanvas;

class BrowseWindow : public QWidget {
    Q_OBJECT
public:
    BrowseWindow(FontCell cell, int cols, int rows, const CodePageMap& codePage);
    ~BrowseWindow() override;

    int Cols() const { return m_cols; }
    int Rows() const { return m_rows; }
    FontCell Cell() const { return m_cell; }

    // A page from the thread: the image and the scroll bar (left alone while the user
    // drags the slider).
    void ShowPage(const QImage& image, const BrowseBar& bar);
    void ShowFound(FindOutcome outcome);
    // The client size that holds rows lines (and the find bar when it is open).
    QSize FittedSize(int rows) const;
    // Rows that a client of this height holds.
    int RowsForHeight(int height) const;

    void OpenFindBar();
    void CloseFindBar();
    bool FindBarOpen() const;
    // Finds the next (or previous) match of the find text.
    void FindNext(bool forward);

    // Lets the window really close (the thread has ended).
    void AllowClose() { m_closing = true; }

    BrowseCanvas* Canvas() const { return m_canvas; }
    QScrollBar* Bar() const { return m_bar; }
    QLineEdit* FindField() const { return m_findText; }
    QCheckBox* CaseBox() const { return m_case; }
    QLabel* FindStatus() const { return m_findStatus; }
    const QImage& PageImage() const { return m_image; }

signals:
    // Every page shown (tests wait for it).
    void PageShown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class BrowseCanvas;
    void PlaceChildren();
    void SetRows(int rows);
    void SendPattern();
    void BarAction(int action);
    int FindBarHeight() const;

    FontCell m_cell;
    int m_cols;
    int m_rows;
    const CodePageMap m_codePage;
    QImage m_image;
    BrowseCanvas* m_canvas;
    QScrollBar* m_bar;
    QWidget* m_findBar;
    QLineEdit* m_findText;
    QCheckBox* m_case;
    QToolButton* m_previous;
    QToolButton* m_next;
    QLabel* m_findStatus;
    bool m_patternPossible = true;
    bool m_closing = false;
    bool m_fitting = false;
};

// The page area: the image, and the outline of a mark being made.
class BrowseCanvas : public QWidget {
    Q_OBJECT
public:
    explicit BrowseCanvas(BrowseWindow* window);
    MarkKind Marking() const { return m_kind; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CellPos CellAt(QPoint pos) const;
    QRegion MarkRegion() const;

    BrowseWindow* m_window;
    MarkKind m_kind = MarkKind::None;
    CellPos m_anchor;
    CellPos m_end;
};

// The fold table of the screen's code page: each letter compared as its lower-case
// form (ignoreCase), or every byte as itself.
FoldTable CodePageFold(const CodePageMap& codePage, bool ignoreCase);
// The find text as screen bytes; nothing when a character has no byte in the page.
std::optional<std::string> ScreenBytes(const CodePageMap& codePage, const QString& text);

} // namespace yax::gui
