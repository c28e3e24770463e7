// The terminal window.
#include "gui/terminal/TerminalView.h"

#include "app/Commands.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "capture/clipboard/ClipCommands.h"
#include "capture/clipboard/CodePageMap.h"
#include "gui/notebook/CellSizes.h"
#include "gui/terminal/InputMethodKeys.h"
#include "gui/terminal/KeyTranslation.h"
#include "gui/terminal/SelectionText.h"
#include "gui/terminal/OutlineRegion.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "terminal/Colors.h"
#include "terminal/ProgramTerminal.h"
#include "terminal/Terminal.h"
#include "terminal/keyboard/KeySort.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace yax::gui {

namespace {

constexpr int kBlinkMs = 500;
constexpr int kWheelLines = 3;
constexpr qint64 kFrameMs = 16;
// A button pressed this soon after the main window became active is the click that
// activated it.
constexpr qint64 kActivationClickMs = 250;

int (*linePollDue)() = nullptr;

// The cell size the terminal draws for the one asked: that size when it renders well,
// else the nearest one that does.
FontCell GrantedCell(FontCell wanted)
{
    const std::vector<FontCell>& sizes = CellSizes();
    if (sizes.empty())
        return {std::clamp(wanted.Width, kMinCellWidth, kMaxCellWidth),
                std::clamp(wanted.Height, kMinCellHeight, kMaxCellHeight)};
    auto distance = [&](FontCell c) {
        return std::abs(c.Width - wanted.Width) + std::abs(c.Height - wanted.Height);
    };
    return *std::min_element(sizes.begin(), sizes.end(),
                             [&](FontCell a, FontCell b) { return distance(a) < distance(b); });
}

HeldKeys QtHeldKeys()
{
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    return {mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::ControlModifier)};
}

std::optional<ScrollCommand> CommandOfAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollCommand::LineBack;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollCommand::LineForward;
    case QAbstractSlider::SliderPageStepSub: return ScrollCommand::PageBack;
    case QAbstractSlider::SliderPageStepAdd: return ScrollCommand::PageForward;
    case QAbstractSlider::SliderMove: return ScrollCommand::Track;
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum: return ScrollCommand::Position;
    default: return std::nullopt;
    }
}

} // namespace

TerminalView::TerminalView(QWidget* parent)
    : QWidget(parent), m_hbar(new QScrollBar(Qt::Horizontal, this)), m_vbar(new QScrollBar(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("AvioWindow"));
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Dead keys, compose sequences and input methods hand over their characters as
    // committed text (inputMethodEvent).
    setAttribute(Qt::WA_InputMethodEnabled, true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    for (QScrollBar* bar : {m_hbar, m_vbar}) {
        bar->hide();
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setSingleStep(1);
        const Qt::Orientation axis = bar->orientation();
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, axis](int action) { ScrollBarAction(axis, action); });
    }
    m_blink.setInterval(kBlinkMs);
    connect(&m_blink, &QTimer::timeout, this, &TerminalView::BlinkCursor);
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TerminalView::PaintSoon);
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &TerminalView::PaintChanges);
    SetHeldKeysQuery(&QtHeldKeys);
    ApplyFontSize();
}

TerminalView::~TerminalView() { SetHeldKeysQuery(nullptr); }

void TerminalView::SetLinePollQuery(int (*query)()) { linePollDue = query; }

int TerminalView::Columns() const
{
    Terminal* t = TheTerminal();
    return t ? t->Screen().Columns() : Startup.Columns;
}

int TerminalView::Rows() const
{
    Terminal* t = TheTerminal();
    return t ? t->Screen().Rows() : Startup.Rows;
}

QSize TerminalView::sizeHint() const
{
    return {Columns() * Cell().Width, Rows() * Cell().Height};
}

LayoutInput TerminalView::MakeLayoutInput(int width, int height) const
{
    LayoutInput in;
    in.Width = width;
    in.Height = height;
    in.CellWidth = Cell().Width;
    in.CellHeight = Cell().Height;
    in.Columns = Columns();
    in.Rows = Rows();
    in.VBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_vbar);
    in.HBarHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_hbar);
    in.WholeCells = true;
    return in;
}

void TerminalView::ApplyFontSize()
{
    const FontCell granted = GrantedCell({Opt.FontWidth, Opt.FontHeight});
    Opt.FontWidth = granted.Width;
    Opt.FontHeight = granted.Height;
    if (m_painter && m_painter->Cell() == granted)
        return;
    const bool first = !m_painter;
    m_painter = std::make_unique<CellPainter>(granted, ScreenCodePage());
    RebuildImage();
    UpdateLimits();
    updateGeometry();
    // A new cell size takes the window along rather than showing scroll bars.
    if (!first)
        m_fitWholeScreen = true;
    LayoutFrame(width(), height());
}

void TerminalView::FitWholeScreen()
{
    m_fitWholeScreen = true;
    LayoutFrame(width(), height());
}

void TerminalView::RebuildImage()
{
    if (Terminal* t = TheTerminal()) {
        m_picture.Redraw(*m_painter, t->Screen());
        t->Screen().ClearDirty();
    } else {
        m_picture = ScreenPicture();
    }
    update();
}

void TerminalView::UpdateLimits()
{
    // The smallest size holds for the main window through its layout; the largest is
    // set on the main window itself (FitFrame), so that it never holds more than this
    // window can use.
    m_limits = ComputeSizeLimits(MakeLayoutInput(0, 0));
    setMinimumSize(m_limits.MinWidth, m_limits.MinHeight);
}

void TerminalView::LayoutFrame(int width, int height)
{
    // Offered more than any window can be, the main window is to show the whole screen.
    if (width >= 9999 && height >= 9999) {
        m_fitWholeScreen = true;
        width = this->width();
        height = this->height();
    }
    m_layout = ComputeLayout(MakeLayoutInput(width, height));
    if (!m_layout.HBar)
        m_viewCol = 0;
    if (!m_layout.VBar)
        m_viewRow = 0;
    m_viewCol = std::clamp(m_viewCol, 0, Columns() - m_layout.VisibleColumns);
    m_viewRow = std::clamp(m_viewRow, 0, Rows() - m_layout.VisibleRows);
    PlaceScrollBars();
    update();

    // The main window is fitted once the resizing that brought this size has ended:
    // a resize from inside it would be undone by it. Sizes the user gives it stay.
    if (m_fitWholeScreen && !m_fitPending) {
        m_fitPending = true;
        QMetaObject::invokeMethod(this, &TerminalView::FitFrame, Qt::QueuedConnection);
    }
}

void TerminalView::FitFrame()
{
    m_fitPending = false;
    m_fitWholeScreen = false;
    QWidget* frame = window();
    const Qt::WindowStates fixed = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if (frame == this || (frame->windowState() & fixed))
        return;
    // The whole screen, or as much of it as the desktop's work area holds besides the
    // window's frame, menu bar and strips; the top-left corner stays where it is.
    const QSize around = frame->size() - size();
    QSize room(Columns() * Cell().Width, Rows() * Cell().Height);
    if (QScreen* screen = frame->screen()) {
        const QSize decoration = frame->frameGeometry().size() - frame->size();
        room = room.boundedTo(screen->availableGeometry().size() - decoration - around);
    }
    const Layout fit = ComputeLayout(MakeLayoutInput(room.width(), room.height()));
    const QSize want(fit.Width, fit.Height);
    if (want != size())
        frame->resize(around + want);
}

void TerminalView::PlaceScrollBars()
{
    const LayoutInput in = MakeLayoutInput(0, 0);
    // The bars keep to the window's right and bottom edges; the cells are centred in
    // the room they leave.
    const int w = width() - (m_layout.VBar ? in.VBarWidth : 0);
    const int h = height() - (m_layout.HBar ? in.HBarHeight : 0);
    m_origin = QPoint(CentredOffset(w, m_layout.VisibleColumns * Cell().Width),
                      CentredOffset(h, m_layout.VisibleRows * Cell().Height));
    QSignalBlocker hb(m_hbar), vb(m_vbar);
    m_hbar->setVisible(m_layout.HBar);
    if (m_layout.HBar) {
        m_hbar->setGeometry(0, h, w, in.HBarHeight);
        m_hbar->setRange(0, Columns() - m_layout.VisibleColumns);
        m_hbar->setPageStep(m_layout.VisibleColumns);
        m_hbar->setValue(m_viewCol);
    }
    m_vbar->setVisible(m_layout.VBar);
    if (m_layout.VBar) {
        m_vbar->setGeometry(w, 0, in.VBarWidth, h);
        m_vbar->setRange(0, Rows() - m_layout.VisibleRows);
        m_vbar->setPageStep(m_layout.VisibleRows);
        m_vbar->setValue(m_viewRow);
    }
}

void TerminalView::ScrollView(Qt::Orientation axis, ScrollCommand cmd, int pos)
{
    const bool horizontal = axis == Qt::Horizontal;
    int& origin = horizontal ? m_viewCol : m_viewRow;
    const int visible = horizontal ? m_layout.VisibleColumns : m_layout.VisibleRows;
    const int total = horizontal ? Columns() : Rows();
    const int target = ScrollTarget(origin, cmd, pos, visible, total);
    QScrollBar* bar = horizontal ? m_hbar : m_vbar;
    {
        QSignalBlocker blocker(bar);
        bar->setSliderPosition(target);
        bar->setValue(target);
    }
    if (target == origin)
        return;
    origin = target;
    update();
}

void TerminalView::ScrollBarAction(Qt::Orientation axis, int action)
{
    const std::optional<ScrollCommand> cmd = CommandOfAction(action);
    if (!cmd)
        return;
    QScrollBar* bar = axis == Qt::Horizontal ? m_hbar : m_vbar;
    int pos = bar->sliderPosition();
    if (action == QAbstractSlider::SliderToMinimum)
        pos = 0;
    else if (action == QAbstractSlider::SliderToMaximum)
        pos = bar->maximum();
    ScrollView(axis, *cmd, pos);
}

bool TerminalView::ChangesPending() const
{
    Terminal* t = TheTerminal();
    if (!t)
        return false;
    const CellScreen& screen = t->Screen();
    return screen.AnyDirty() || screen.CursorRow() != m_cursorRow || screen.CursorCol() != m_cursorCol ||
           (Opt.BigCursor != 0) != m_bigCursor || Opt.FontWidth != Cell().Width || Opt.FontHeight != Cell().Height;
}

void TerminalView::PaintSoon()
{
    // At most one picture a frame: while data streams in, the receive poll runs every
    // few milliseconds, and each picture would cost a full repaint after a scroll.
    if (m_frameTimer.isActive() || !ChangesPending())
        return;
    const qint64 since = m_sincePaint.isValid() ? m_sincePaint.elapsed() : m_frameGap;
    if (since >= m_frameGap) {
        PaintChanges();
        return;
    }
    // A line read by the short poll wakes the program before the picture is due, or
    // just after: the picture waits for that wakeup rather than making one of its own.
    const qint64 wait = m_frameGap - since;
    const int poll = linePollDue ? linePollDue() : -1;
    if (poll >= 0 && poll <= wait + kFrameMs / 2)
        return;
    m_frameTimer.start(static_cast<int>(wait));
}

void TerminalView::PaintChanges()
{
    if (Opt.FontWidth != Cell().Width || Opt.FontHeight != Cell().Height)
        ApplyFontSize();
    Terminal* t = TheTerminal();
    if (!t)
        return;
    CellScreen& screen = t->Screen();
    const FontCell cell = Cell();
    if (m_picture.Image().size() != QSize(screen.Columns() * cell.Width, screen.Rows() * cell.Height)) {
        RebuildImage();
        UpdateLimits();
        LayoutFrame(width(), height());
    }
    QRegion changed;
    const std::vector<int> rows = m_picture.Update(*m_painter, screen);
    // Neighbouring rows go into the region as one rectangle.
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i + 1;
        while (j < rows.size() && rows[j] == rows[j - 1] + 1)
            ++j;
        changed += QRect(0, m_origin.y() + (rows[i] - m_viewRow) * cell.Height, width(), static_cast<int>(j - i) * cell.Height);
        i = j;
    }
    // A picture that changed most rows (text scrolling by) costs a full repaint; the
    // next one waits two frames, so that a fast line does not keep the window busy.
    m_frameGap = static_cast<int>(rows.size()) > screen.Rows() / 2 ? 2 * kFrameMs : kFrameMs;
    const bool big = Opt.BigCursor != 0;
    if (screen.CursorRow() != m_cursorRow || screen.CursorCol() != m_cursorCol || big != m_bigCursor) {
        // In a window smaller than the screen the view follows the cursor, so the line
        // being typed on stays in sight.
        const int row = FollowCursor(m_viewRow, m_layout.VisibleRows, Rows(), screen.CursorRow());
        const int col = FollowCursor(m_viewCol, m_layout.VisibleColumns, Columns(), screen.CursorCol());
        if (row != m_viewRow)
            ScrollView(Qt::Vertical, ScrollCommand::Position, row);
        if (col != m_viewCol)
            ScrollView(Qt::Horizontal, ScrollCommand::Position, col);
        changed += CursorRect();
        m_cursorRow = screen.CursorRow();
        m_cursorCol = screen.CursorCol();
        m_bigCursor = big;
        // A cursor that moves shows at once and starts its blink anew.
        m_cursorOn = true;
        if (m_blink.isActive())
            m_blink.start();
        changed += CursorRect();
    }
    if (!changed.isEmpty()) {
        update(changed);
        m_sincePaint.start();
    }
}

QRect TerminalView::CellRect(int row, int col) const
{
    const FontCell cell = Cell();
    return {m_origin.x() + (col - m_viewCol) * cell.Width, m_origin.y() + (row - m_viewRow) * cell.Height,
            cell.Width, cell.Height};
}

QRect TerminalView::CursorRect() const
{
    if (m_cursorRow < 0)
        return {};
    // Two scan lines at the bottom, or the lower half with BigCursor; the last line of
    // the cell stays free.
    const int h = Cell().Height;
    const int top = m_bigCursor ? h / 2 : h - 3;
    QRect r = CellRect(m_cursorRow, m_cursorCol);
    return {r.x(), r.y() + top, r.width(), h - 1 - top};
}

QRegion TerminalView::MarkRegion() const
{
    if (m_markKind == MarkKind::None)
        return {};
    const FontCell cell = Cell();
    return OutlineRegion(MarkOutline(m_markKind, m_markAnchor, m_markEnd, m_viewCol + m_layout.VisibleColumns),
                         cell, QPoint(m_origin.x() - m_viewCol * cell.Width, m_origin.y() - m_viewRow * cell.Height));
}

void TerminalView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const FontCell cell = Cell();
    const QRect area(m_origin, QSize(m_layout.VisibleColumns * cell.Width, m_layout.VisibleRows * cell.Height));
    QRegion rest = QRegion(rect());
    const QImage& image = m_picture.Image();
    if (!image.isNull()) {
        p.drawImage(area.topLeft(), image,
                    QRect(m_viewCol * cell.Width, m_viewRow * cell.Height, area.width(), area.height()));
        rest -= area;
    }
    // Room around the cells (a larger or maximised window) shows the configured background.
    if (m_hbar->isVisible())
        rest -= m_hbar->geometry();
    if (m_vbar->isVisible())
        rest -= m_vbar->geometry();
    const QColor background = AttrColor(kAnsiToAttr[Opt.ColorBackground & 7]);
    for (const QRect& r : rest)
        p.fillRect(r, background);

    Terminal* t = TheTerminal();
    if (t && hasFocus() && m_cursorOn && m_cursorRow >= 0 && m_cursorRow < Rows() && m_cursorCol < Columns()) {
        const uint8_t attr = t->Screen().At(m_cursorRow, m_cursorCol).Attr;
        p.fillRect(CursorRect() & area, AttrColor(attr & 0x0F));
    }
    if (m_markKind != MarkKind::None) {
        const QRegion outline = MarkRegion() & area & event->region();
        p.setClipRegion(outline);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(outline.boundingRect(), Qt::white);
    }
}

void TerminalView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutFrame(width(), height());
}

bool TerminalView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (HoldBackFromAccelerators(TranslateKey(*key, ScreenCodePage(), NumLockOn()))) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

bool TerminalView::KeyEventToTerminal(QKeyEvent* event)
{
    // Without a terminal there is no session for the keys to go to.
    if (!TheTerminal()) {
        event->ignore();
        return false;
    }
    const bool handled = SortKey(TranslateKey(*event, ScreenCodePage(), NumLockOn()));
    event->setAccepted(handled);
    return handled;
}

void TerminalView::keyPressEvent(QKeyEvent* event)
{
    if (!KeyEventToTerminal(event))
        QWidget::keyPressEvent(event);
}

void TerminalView::keyReleaseEvent(QKeyEvent* event)
{
    if (!KeyEventToTerminal(event))
        QWidget::keyReleaseEvent(event);
}

CellPos TerminalView::CellAt(QPoint pos) const
{
    const FontCell cell = Cell();
    const QPoint p = pos - m_origin;
    const int col = (p.x() < 0 ? -1 : p.x() / cell.Width) + m_viewCol;
    const int row = (p.y() < 0 ? -1 : p.y() / cell.Height) + m_viewRow;
    return {std::clamp(col, 0, Columns() - 1), std::clamp(row, 0, Rows() - 1)};
}

void TerminalView::mousePressEvent(QMouseEvent* event)
{
    // The click that brought the focus here (Qt moves the focus, or activates the main
    // window, before it hands over the click) only does that, so that clicking into the
    // window never replaces the clipboard's text.
    const bool focusClick = m_focusedByClick ||
                            (m_focusIn.isValid() && m_focusIn.elapsed() < kActivationClickMs);
    m_focusedByClick = false;
    m_focusIn.invalidate();
    if (m_markKind != MarkKind::None)
        return;
    // The middle button sends the X selection as Shift+Ins sends the clipboard.
    if (event->button() == Qt::MiddleButton) {
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        SendSelection();
        return;
    }
    MarkKind kind = MarkKind::None;
    if (event->button() == Qt::LeftButton)
        kind = MarkKind::Stream;
    else if (event->button() == Qt::RightButton)
        kind = MarkKind::Rectangle;
    if (kind == MarkKind::None)
        return;
    if (kind == MarkKind::Stream && (focusClick || !hasFocus())) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    m_markKind = kind;
    m_markDragged = false;
    m_markAnchor = m_markEnd = CellAt(event->position().toPoint());
    update(MarkRegion().boundingRect());
}

void TerminalView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_markKind == MarkKind::None)
        return;
    const CellPos cell = CellAt(event->position().toPoint());
    if (cell == m_markEnd)
        return;
    QRegion old = MarkRegion();
    m_markEnd = cell;
    m_markDragged = true;
    update(old + MarkRegion());
}

void TerminalView::mouseReleaseEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = m_markKind == MarkKind::Stream ? Qt::LeftButton : Qt::RightButton;
    if (m_markKind == MarkKind::None || event->button() != button)
        return;
    const CellPos end = CellAt(event->position().toPoint());
    m_markDragged = m_markDragged || end != m_markEnd;
    m_markEnd = end;
    const MarkKind kind = m_markKind;
    update(MarkRegion().boundingRect());
    m_markKind = MarkKind::None;
    // A click without a drag marks nothing: the clipboard keeps what the user put there.
    if (!m_markDragged)
        return;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (CopyScreenMark(kind, m_markAnchor, m_markEnd,
                       {mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::ControlModifier)}))
        SetSelectionText(ScreenMarkText(kind, m_markAnchor, m_markEnd));
}

void TerminalView::SendSelection()
{
    if (TransferActive) {
        AlarmBeep(1);
        return;
    }
    const std::string text = SelectionText();
    if (!text.empty())
        ClipSendText(CmdClipSend, text);
}

void TerminalView::inputMethodEvent(QInputMethodEvent* event)
{
    // Only the committed text types; what is still being composed waits for its end.
    if (TheTerminal())
        for (const KeyEvent& key : CommittedKeys(event->commitString(), ScreenCodePage()))
            SortKey(key);
    event->accept();
}

QVariant TerminalView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled: return true;
    // Candidate windows open at the cursor.
    case Qt::ImCursorRectangle: return CursorRect().isValid() ? CursorRect() : CellRect(0, 0);
    case Qt::ImHints: return int(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    default: return QWidget::inputMethodQuery(query);
    }
}

void TerminalView::wheelEvent(QWheelEvent* event)
{
    const int notches = event->angleDelta().y() / 120;
    if (!m_layout.VBar || notches == 0) {
        event->ignore();
        return;
    }
    const ScrollCommand cmd = notches > 0 ? ScrollCommand::LineBack : ScrollCommand::LineForward;
    for (int i = 0; i < std::abs(notches) * kWheelLines; ++i)
        ScrollView(Qt::Vertical, cmd);
    event->accept();
}

void TerminalView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_focusedByClick = event->reason() == Qt::MouseFocusReason;
    if (event->reason() == Qt::ActiveWindowFocusReason)
        m_focusIn.start();
    m_cursorOn = true;
    m_blink.start();
    update(CursorRect());
}

void TerminalView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_blink.stop();
    update(CursorRect());
}

bool TerminalView::focusNextPrevChild(bool) { return false; }

void TerminalView::BlinkCursor()
{
    m_cursorOn = !m_cursorOn;
    update(CursorRect());
}

} // namespace yax::gui
