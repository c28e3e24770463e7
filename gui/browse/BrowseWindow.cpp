// The browse window on the screen.
#include "gui/browse/BrowseWindow.h"

#include "capture/browse/BrowseThread.h"
#include "gui/terminal/OutlineRegion.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace yax::gui {

namespace {

// The window never holds fewer rows than this; the constructor and RowsForHeight both clamp to it.
constexpr int kMinRows = 5;
constexpr int kWheelLines = 3;
constexpr int kBrowseHelpPanel = 1010;

// Packs a scroll command, and the position that only Position and Track use, into one input posted
// to the browse thread.
void Post(BrowseScroll cmd, int pos = 0) { BrowsePostInput(kBrowseInScroll, BrowseScrollArg(cmd, pos)); }

} // namespace

// Builds a 256-entry byte map. Without ignoreCase it is the identity. With it, each byte whose
// character has a different lower-case form maps to that form's byte, and bytes whose lower-case
// form has no byte in the page map to themselves.
FoldTable CodePageFold(const CodePageMap& codePage, bool ignoreCase)
{
    FoldTable fold = IdentityFold();
    if (!ignoreCase)
        return fold;
    for (int b = 0; b < 256; ++b) {
        const char32_t u = codePage.ToUnicode(static_cast<uint8_t>(b));
        const char32_t lower = QChar::toLower(static_cast<char32_t>(u));
        if (lower == u)
            continue;
        int lb = codePage.FromUnicode(lower);
        if (lb >= 0)
            fold[static_cast<std::size_t>(b)] = static_cast<uint8_t>(lb);
    }
    return fold;
}

// Converts code point by code point. A single character with no byte in the page makes the whole
// result empty, while an empty text gives an empty string.
std::optional<std::string> ScreenBytes(const CodePageMap& codePage, const QString& text)
{
    std::string bytes;
    for (char32_t u : text.toUcs4()) {
        int b = codePage.FromUnicode(u);
        if (b < 0)
            return std::nullopt;
        bytes += static_cast<char>(b);
    }
    return bytes;
}

// The row count is clamped to kMinRows before any size is computed from it.
BrowseWindow::BrowseWindow(FontCell cell, int cols, int rows, const CodePageMap& codePage)
    : QWidget(nullptr), m_cell(cell), m_cols(cols), m_rows(std::max(rows, kMinRows)), m_codePage(codePage),
      m_canvas(new BrowseCanvas(this)), m_bar(new QScrollBar(Qt::Vertical, this)), m_findBar(new QWidget(this)),
      m_findText(new QLineEdit(m_findBar)), m_case(new QCheckBox(tr("Match case"), m_findBar)),
      m_previous(new QToolButton(m_findBar)), m_next(new QToolButton(m_findBar)),
      m_findStatus(new QLabel(m_findBar))
{
    setObjectName(QStringLiteral("BrowseWindow"));
    setWindowTitle(QStringLiteral("YAX "));
    setProperty("helpPanel", kBrowseHelpPanel);
    // Closing this window does not count towards the application quitting on its last window.
    setAttribute(Qt::WA_QuitOnClose, false);

    // The bar stays empty until the first ShowPage brings the thread's range.
    m_bar->setRange(0, 0);
    m_bar->setPageStep(1000);
    m_bar->setFocusPolicy(Qt::NoFocus);
    // Each user action becomes a scroll command for the thread; the thread, not the bar, decides
    // the position, and the next page sets the bar.
    connect(m_bar, &QScrollBar::actionTriggered, this, &BrowseWindow::BarAction);
    // When the slider is let go, its final value is posted as an absolute position so the thread
    // settles where the user released it.
    connect(m_bar, &QScrollBar::sliderReleased, this, [this] { Post(BrowseScroll::Position, m_bar->value()); });

    // The find bar: text, case switch, previous and next, and what the search found.
    m_findText->setObjectName(QStringLiteral("findText"));
    m_findText->setPlaceholderText(tr("Find in capture"));
    // The filter lets the window take Esc, F3, Enter and the paging keys before the line edit sees
    // them.
    m_findText->installEventFilter(this);
    m_case->setObjectName(QStringLiteral("findCase"));
    m_previous->setObjectName(QStringLiteral("findPrevious"));
    m_previous->setArrowType(Qt::UpArrow);
    m_previous->setToolTip(tr("Previous match (Shift+F3)"));
    m_next->setObjectName(QStringLiteral("findNext"));
    m_next->setArrowType(Qt::DownArrow);
    m_next->setToolTip(tr("Next match (F3)"));
    m_findStatus->setObjectName(QStringLiteral("findStatus"));
    auto* close = new QToolButton(m_findBar);
    close->setObjectName(QStringLiteral("findClose"));
    close->setText(QStringLiteral("\u00d7"));
    close->setToolTip(tr("Close the find bar (Esc)"));
    auto* row = new QHBoxLayout(m_findBar);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(m_findText, 1);
    row->addWidget(m_case);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_findStatus);
    row->addWidget(close);
    // Starting hidden keeps FindBarHeight at zero for the first fitted size.
    m_findBar->hide();
    // Any change to the text or the case switch resends the pattern at once.
    connect(m_findText, &QLineEdit::textChanged, this, &BrowseWindow::SendPattern);
    connect(m_case, &QCheckBox::toggled, this, &BrowseWindow::SendPattern);
    connect(m_findText, &QLineEdit::returnPressed, this, [this] { FindNext(true); });
    connect(m_next, &QToolButton::clicked, this, [this] { FindNext(true); });
    connect(m_previous, &QToolButton::clicked, this, [this] { FindNext(false); });
    connect(close, &QToolButton::clicked, this, &BrowseWindow::CloseFindBar);

    m_canvas->setFocusPolicy(Qt::StrongFocus);
    // Focus on the window goes to the canvas. The canvas does not handle keys, so they propagate
    // up to this window's keyPressEvent.
    setFocusProxy(m_canvas);
    const QSize fitted = FittedSize(m_rows);
    // Only the height can change. The width is the columns plus the scroll bar, and the minimum
    // height holds kMinRows lines.
    setFixedWidth(fitted.width());
    setMinimumHeight(FittedSize(kMinRows).height());
    resize(fitted);
    PlaceChildren();
}

BrowseWindow::~BrowseWindow() = default;

// isVisibleTo counts the bar as soon as it is shown within this window, even while the window
// itself is not on screen yet.
int BrowseWindow::FindBarHeight() const { return m_findBar->isVisibleTo(this) ? m_findBar->sizeHint().height() : 0; }

QSize BrowseWindow::FittedSize(int rows) const
{
    // For example, 80 columns of 8 pixels, a 16-pixel bar and 25 rows of 16 pixels with the find
    // bar hidden give 656 x 400.
    return {m_cols * m_cell.Width + m_bar->sizeHint().width(), rows * m_cell.Height + FindBarHeight()};
}

int BrowseWindow::RowsForHeight(int height) const
{
    // Integer division drops a partial line. With 16-pixel cells and no find bar, a height of 410
    // gives 25 rows.
    return std::max(kMinRows, (height - FindBarHeight()) / m_cell.Height);
}

// The canvas is exactly the page, the bar sits to its right, and the find bar spans the full width
// below with zero height while hidden.
void BrowseWindow::PlaceChildren()
{
    const int w = m_cols * m_cell.Width, h = m_rows * m_cell.Height;
    m_canvas->setGeometry(0, 0, w, h);
    m_bar->setGeometry(w, 0, m_bar->sizeHint().width(), h);
    m_findBar->setGeometry(0, h, width(), FindBarHeight());
}

// Posting only on a real change keeps a drag's many resize events from flooding the thread.
void BrowseWindow::SetRows(int rows)
{
    if (rows == m_rows)
        return;
    m_rows = rows;
    BrowsePostInput(kBrowseInRows, rows);
}

void BrowseWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SetRows(RowsForHeight(height()));
    PlaceChildren();
    // The window always holds whole lines: it is brought to fit once the size settles.
    if (!m_fitting && height() != FittedSize(m_rows).height()) {
        m_fitting = true;
        QTimer::singleShot(0, this, [this] {
            m_fitting = false;
            resize(FittedSize(m_rows));
        });
    }
}

void BrowseWindow::ShowPage(const QImage& image, const BrowseBar& bar)
{
    m_image = image;
    // While the slider is held, the bar is left as it is so the page doesn't pull it away from the
    // drag. The blocker keeps these settings from emitting the bar's signals.
    if (!m_bar->isSliderDown()) {
        QSignalBlocker block(m_bar);
        m_bar->setRange(0, bar.Maximum);
        // The thumb size becomes the page step, kept at least 1.
        m_bar->setPageStep(std::max(bar.Thumb, 1));
        m_bar->setSingleStep(1);
        m_bar->setValue(bar.Position);
    }
    m_canvas->update();
    emit PageShown();
}

void BrowseWindow::ShowFound(FindOutcome outcome)
{
    switch (outcome) {
    case FindOutcome::Found: m_findStatus->clear(); break;
    case FindOutcome::Wrapped: m_findStatus->setText(tr("Continued from the other end")); break;
    case FindOutcome::NotFound: m_findStatus->setText(tr("Not found")); break;
    }
}

// Showing the bar changes FindBarHeight, so the window is refitted to keep its rows. Selecting all
// lets typing replace the old text.
void BrowseWindow::OpenFindBar()
{
    if (!m_findBar->isVisible()) {
        m_findBar->show();
        resize(FittedSize(m_rows));
        PlaceChildren();
    }
    m_findText->setFocus();
    m_findText->selectAll();
}

// Focus goes back to the canvas so keys reach the window's own handler again.
void BrowseWindow::CloseFindBar()
{
    if (m_findBar->isVisible()) {
        m_findBar->hide();
        resize(FittedSize(m_rows));
        PlaceChildren();
    }
    m_canvas->setFocus();
}

bool BrowseWindow::FindBarOpen() const { return m_findBar->isVisible(); }

void BrowseWindow::SendPattern()
{
    // A character missing from the code page sends an empty pattern and records that no match is
    // possible. The fold ignores case when Match case is off, and the old status is cleared
    // because it no longer applies.
    std::optional<std::string> bytes = ScreenBytes(m_codePage, m_findText->text());
    m_patternPossible = bytes.has_value();
    BrowseSetFindText(bytes.value_or(std::string()), CodePageFold(m_codePage, !m_case->isChecked()));
    m_findStatus->clear();
    BrowsePostInput(kBrowseInPattern);
}

void BrowseWindow::FindNext(bool forward)
{
    // Empty text does nothing. An impossible pattern reports Not found without asking the thread;
    // otherwise 1 means forward and 0 backward.
    if (m_findText->text().isEmpty())
        return;
    if (!m_patternPossible) {
        ShowFound(FindOutcome::NotFound);
        return;
    }
    BrowsePostInput(kBrowseInFind, forward ? 1 : 0);
}

void BrowseWindow::BarAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: Post(BrowseScroll::LineUp); break;
    case QAbstractSlider::SliderSingleStepAdd: Post(BrowseScroll::LineDown); break;
    case QAbstractSlider::SliderPageStepSub: Post(BrowseScroll::PageUp); break;
    case QAbstractSlider::SliderPageStepAdd: Post(BrowseScroll::PageDown); break;
    // During actionTriggered only sliderPosition has the new place, not value.
    case QAbstractSlider::SliderMove: Post(BrowseScroll::Track, m_bar->sliderPosition()); break;
    case QAbstractSlider::SliderToMinimum: Post(BrowseScroll::Home); break;
    case QAbstractSlider::SliderToMaximum: Post(BrowseScroll::End); break;
    default: break;
    }
}

void BrowseWindow::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    // The find shortcut is checked first. Esc asks the thread to close rather than closing, and
    // Space, Left and Right are swallowed.
    if (event->matches(QKeySequence::Find)) {
        OpenFindBar();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape: BrowsePostInput(kBrowseInClose); return;
    case Qt::Key_End: Post(BrowseScroll::End); return;
    case Qt::Key_Home: Post(BrowseScroll::Home); return;
    case Qt::Key_PageUp: Post(BrowseScroll::PageUp); return;
    case Qt::Key_PageDown: Post(BrowseScroll::PageDown); return;
    case Qt::Key_Up: Post(BrowseScroll::LineUp); return;
    case Qt::Key_Down: Post(BrowseScroll::LineDown); return;
    case Qt::Key_F3: FindNext(!shift); return;
    case Qt::Key_Space:
    case Qt::Key_Left:
    case Qt::Key_Right: return;
    default: QWidget::keyPressEvent(event);
    }
}

bool BrowseWindow::eventFilter(QObject* watched, QEvent* event)
{
    // In the find field, Esc closes the bar instead of the window, and Enter and F3 search with
    // Shift reversing. Paging keys scroll the page while typing; every other key reaches the line
    // edit.
    if (watched == m_findText && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
        switch (key->key()) {
        case Qt::Key_Escape: CloseFindBar(); return true;
        case Qt::Key_F3: FindNext(!shift); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: FindNext(!shift); return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down: keyPressEvent(key); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BrowseWindow::wheelEvent(QWheelEvent* event)
{
    // A notch is 120 units, so smaller high-resolution deltas truncate to zero and scroll nothing.
    // Positive y scrolls up; one notch posts three LineUp inputs.
    const int notches = event->angleDelta().y() / 120;
    for (int i = 0; i < std::abs(notches) * kWheelLines; ++i)
        Post(notches > 0 ? BrowseScroll::LineUp : BrowseScroll::LineDown);
    event->accept();
}

void BrowseWindow::closeEvent(QCloseEvent* event)
{
    // The thread decides: it closes the window through its surface when it ends.
    if (m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    BrowsePostInput(kBrowseInClose);
}

BrowseCanvas::BrowseCanvas(BrowseWindow* window) : QWidget(window), m_window(window)
{
    setObjectName(QStringLiteral("BrowsePage"));
    setContextMenuPolicy(Qt::NoContextMenu);
    // paintEvent fills every pixel, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CellPos BrowseCanvas::CellAt(QPoint pos) const
{
    const FontCell cell = m_window->Cell();
    // Points past the edges, as when dragging outside, clamp to the nearest cell.
    return {std::clamp(pos.x() / cell.Width, 0, m_window->Cols() - 1),
            std::clamp(pos.y() / cell.Height, 0, m_window->Rows() - 1)};
}

QRegion BrowseCanvas::MarkRegion() const
{
    if (m_kind == MarkKind::None)
        return {};
    // The outline is the pixel region of the cells from anchor to end for the current kind, with
    // the origin at the canvas's top-left.
    return OutlineRegion(MarkOutline(m_kind, m_anchor, m_end, m_window->Cols()), m_window->Cell(), QPoint(0, 0));
}

void BrowseCanvas::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QImage& image = m_window->PageImage();
    p.fillRect(rect(), palette().color(QPalette::Base));
    if (!image.isNull())
        p.drawImage(0, 0, image);
    if (m_kind != MarkKind::None) {
        const QRegion outline = MarkRegion() & event->region();
        p.setClipRegion(outline);
        // XOR with white inverts only the pixels inside both the outline and the damaged region.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(outline.boundingRect(), Qt::white);
    }
}

void BrowseCanvas::mousePressEvent(QMouseEvent* event)
{
    // A click into a window that is not active only activates it.
    if (!m_window->isActiveWindow()) {
        m_window->activateWindow();
        return;
    }
    // A press during a mark, such as the other button, is ignored, so only one mark is made at a
    // time.
    if (m_kind != MarkKind::None)
        return;
    if (event->button() == Qt::LeftButton)
        m_kind = MarkKind::Stream;
    else if (event->button() == Qt::RightButton)
        m_kind = MarkKind::Rectangle;
    else
        return;
    setFocus();
    m_anchor = m_end = CellAt(event->position().toPoint());
    update(MarkRegion().boundingRect());
}

void BrowseCanvas::mouseMoveEvent(QMouseEvent* event)
{
    // Without mouse tracking, move events arrive only while a button is held.
    if (m_kind == MarkKind::None)
        return;
    const CellPos now = CellAt(event->position().toPoint());
    if (now == m_end)
        return;
    QRegion old = MarkRegion();
    m_end = now;
    // The old and new regions are repainted together so cells leaving the mark lose their
    // inversion.
    update(old + MarkRegion());
}

void BrowseCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_kind == MarkKind::None)
        return;
    const bool append = event->modifiers().testFlag(Qt::ControlModifier);
    m_end = CellAt(event->position().toPoint());
    BrowsePostInput(kBrowseInMark, BrowseMarkArg(m_kind, m_anchor, m_end, append));
    // update only schedules a paint, so the kind is already None when painting runs and the
    // outline disappears.
    update(MarkRegion().boundingRect());
    m_kind = MarkKind::None;
}

} // namespace yax::gui
