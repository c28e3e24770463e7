// The status line.
#include "gui/status/StatusLine.h"

#include "app/Commands.h"
#include "app/Platform.h"
#include "capture/Logfile.h"
#include "gui/status/LedImages.h"
#include "gui/status/ScreenPainter.h"
#include "gui/status/StatusTexts.h"
#include "gui/status/TickingText.h"
#include "options/Options.h"
#include "phone/timer/TimerText.h"
#include "serial/Port.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace yax::gui {

namespace {

constexpr int kMargin = 4;
constexpr int kSpacing = 4;
constexpr int kLedSpacing = 3;
constexpr int kFirstLed = 20600;
constexpr int kLogUnits = 12;
constexpr uint32_t kNoStatus = 0xFFFFFFFFu;

std::function<bool()> scriptRunning;

// The logfile button shows the log's state; clicking it asks for the state to change
// rather than changing the mark itself.
class LogButton : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {}
    // The whole button answers a click, not only its mark and text.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

QString Q(const std::string& text) { return QString::fromUtf8(text.c_str()); }

// The clock's date and time and the LEDs: a label that covers its whole rectangle with
// the strip's colour, so that a new text (the time, once a second) or picture (a lamp
// that follows the line) repaints the label alone and not the strip behind it. Its text
// is drawn from a record of the style's drawing where that gives the same picture.
//
// On an X server the date and the time have windows of their own and put their picture
// onto them directly (ScreenPainter), which spares the once-a-second tick the backing
// store's round trip to the server.
class StatusLabel : public QLabel {
public:
    explicit StatusLabel(QWidget* parent, bool onScreen = false)
        : QLabel(parent)
        , m_screen(
              *this,
              [this](QPainter& painter) {
                  initPainter(&painter);
                  return PaintFast(painter);
              },
              onScreen)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void ShowText(const QString& text)
    {
        setText(text);
        m_ticking.Prepare(*this, text, 0, m_styleOnly);
    }

protected:
    // Asked only while the label paints on screen, where no painter can work on the
    // window itself.
    QPaintEngine* paintEngine() const override { return nullptr; }

    void paintEvent(QPaintEvent* event) override
    {
        QPoint offset;
        if (m_screen.Takes(redirected(&offset) != nullptr))
            return;
        {
            QPainter painter(this);
            if (PaintFast(painter))
                return;
        }
        QLabel::paintEvent(event);
    }

private:
    // The strip's colour and the text from the record; false when the label's own
    // painting has to draw the text.
    bool PaintFast(QPainter& painter)
    {
        painter.fillRect(rect(), palette().color(QPalette::Window));
        return !m_styleOnly && m_ticking.Draw(painter, *this, text(), 0);
    }

    TickingText m_ticking;
    bool m_styleOnly = false;
    ScreenPainter m_screen;
};

// A settings button of the line. The timer's text changes once a second while the
// connection timer runs: the button keeps its frame (drawn over the strip's colour) as
// a picture for its state and size and draws only the text anew (from a record of the
// style's drawing, as the clock does), and it covers its rectangle itself so that the
// strip behind it is not repainted. On an X server it paints onto a window of its own,
// as the clock does.
class StatusButton : public QPushButton {
public:
    explicit StatusButton(QWidget* parent)
        : QPushButton(parent)
        , m_screen(*this, [this](QPainter& painter) {
            initPainter(&painter);
            Paint(painter);
            return true;
        })
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void ShowText(const QString& text)
    {
        setText(text);
        QStyleOptionButton option;
        initStyleOption(&option);
        m_ticking.Prepare(*this, text, Look(option), m_styleOnly);
    }

protected:
    bool event(QEvent* event) override
    {
        const bool done = QPushButton::event(event);
        // The style's polish makes buttons see through again; another style draws
        // another frame.
        if (event->type() == QEvent::Polish)
            setAttribute(Qt::WA_OpaquePaintEvent);
        else if (event->type() == QEvent::StyleChange)
            m_bevel = QPixmap();
        return done;
    }

    // Asked only while the button paints on screen.
    QPaintEngine* paintEngine() const override { return nullptr; }

    void paintEvent(QPaintEvent*) override
    {
        QPoint offset;
        if (m_screen.Takes(redirected(&offset) != nullptr))
            return;
        QPainter painter(this);
        Paint(painter);
    }

private:
    void Paint(QPainter& painter)
    {
        QStyleOptionButton option;
        initStyleOption(&option);
        const qreal ratio = devicePixelRatioF();
        if (m_bevel.isNull() || m_state != option.state || m_features != option.features ||
            m_palette != palette().cacheKey() || m_bevel.size() != size() * ratio ||
            m_bevel.devicePixelRatio() != ratio) {
            m_bevel = QPixmap(size() * ratio);
            m_bevel.setDevicePixelRatio(ratio);
            m_bevel.fill(palette().color(QPalette::Window));
            QPainter bevel(&m_bevel);
            style()->drawControl(QStyle::CE_PushButtonBevel, &option, &bevel, this);
            m_state = option.state;
            m_features = option.features;
            m_palette = palette().cacheKey();
        }
        painter.drawPixmap(0, 0, m_bevel);
        if (m_styleOnly || !m_ticking.Draw(painter, *this, text(), Look(option))) {
            QStyleOptionButton label = option;
            label.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
            style()->drawControl(QStyle::CE_PushButtonLabel, &label, &painter, this);
        }
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }

    // What of the button's state and features changes how its text looks.
    static quint64 Look(const QStyleOptionButton& option)
    {
        return static_cast<quint64>(option.state.toInt()) | static_cast<quint64>(option.features.toInt()) << 32;
    }

    TickingText m_ticking;
    bool m_styleOnly = false;
    QPixmap m_bevel;
    QStyle::State m_state;
    QStyleOptionButton::ButtonFeatures m_features;
    qint64 m_palette = 0;
    ScreenPainter m_screen;
};

} // namespace

void StatusLine::SetScriptRunningQuery(std::function<bool()> query) { scriptRunning = std::move(query); }

StatusLine::StatusLine(QWidget* parent)
    : StripWidget(parent)
{
    setObjectName(QStringLiteral("20043"));
    AddButton(CmdJumpSerial, LineText, QStringLiteral("000000-8N1"));
    AddButton(CmdJumpTransfer, ProtocolText, QStringLiteral("#ERROR"));
    AddButton(CmdJumpEmulation, EmulationText, QStringLiteral("VT102"));
    AddButton(CmdJumpTiming, TimerText, QStringLiteral("W2:WW 000.00"));
    for (int i = 0; i < 4; ++i) {
        auto* led = new StatusLabel(this);
        led->setObjectName(QString::number(kFirstLed + i));
        led->setGeometry(m_x, (StripHeight() - kLedSize) / 2, kLedSize, kLedSize);
        led->hide();
        m_leds[i] = led;
        m_x += kLedSize + kLedSpacing;
    }
    m_x += kSpacing - kLedSpacing;
    AddLog();
    AddLabel(20680, DateText, QStringLiteral("00.00.000"));
    m_timeX = m_x;
    AddLabel(20681, TimeText, QStringLiteral("00:00:00"));
    setFixedHeight(StripHeight());
}

int StatusLine::StripHeight() const
{
    return std::max(fontMetrics().height() + 12, kLedSize + 8);
}

void StatusLine::Place(QWidget* widget, int width)
{
    widget->setGeometry(m_x, 3, width, StripHeight() - 6);
    // A fixed size: a new text asks no layout of the line.
    widget->setFixedSize(width, StripHeight() - 6);
    m_x += width + kSpacing;
}

void StatusLine::AddButton(int id, int text, const QString& widest)
{
    auto* button = new StatusButton(this);
    button->setObjectName(QString::number(id));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [this, id] { Forward(id); });
    Place(button, fontMetrics().horizontalAdvance(widest) + 16);
    m_controls.push_back({id, button, text});
}

void StatusLine::AddLog()
{
    auto* log = new LogButton(this);
    log->setObjectName(QString::number(CmdLogToggle));
    log->setTristate(true);
    log->setFocusPolicy(Qt::NoFocus);
    connect(log, &QCheckBox::clicked, this, [this] { Forward(CmdLogToggle); });
    // The name may be long; the button takes twelve characters and shows its end.
    QStyleOptionButton option;
    option.initFrom(log);
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, log) +
                          style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, log);
    Place(log, indicator + kLogUnits * fontMetrics().averageCharWidth() + 4);
    m_controls.push_back({CmdLogToggle, log, LogText});
}

void StatusLine::AddLabel(int id, int text, const QString& widest)
{
    auto* label = new StatusLabel(this, true);
    label->setObjectName(QString::number(id));
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    Place(label, fontMetrics().horizontalAdvance(widest) + 8);
    m_controls.push_back({id, label, text});
}

bool StatusLine::Fits(const QWidget* widget) const
{
    return widget->geometry().right() < width() - 2;
}

void StatusLine::Update(bool full)
{
    if (full)
        m_cached.fill(false);

    auto* log = static_cast<QCheckBox*>(findChild<QWidget*>(QString::number(CmdLogToggle)));
    // Setting the state repaints the button even when it stays the same.
    const Qt::CheckState logState =
        Opt.LogState == 2 ? Qt::Checked : Opt.LogState == 1 ? Qt::PartiallyChecked : Qt::Unchecked;
    if (log->checkState() != logState)
        log->setCheckState(logState);

    // While the host holds the LEDs in VT102, the first two are its own.
    if (!(Opt.Emulation == 2 && (PortStatus & kLampHostControl))) {
        const bool carrier = Opt.ValidCd && CarrierPresent();
        const bool script = (scriptRunning && scriptRunning()) || (Opt.ScrollLockMode == 2 && ScrollLockOn());
        PortStatus = (PortStatus & ~(kLampCarrier | kLampScript)) | (carrier ? kLampCarrier : 0u) |
                     (script ? kLampScript : 0u);
    }
    UpdateLeds(full);

    SetText(LineText, LineSettingsText(Opt));
    SetText(LogText, LogFileName());
    SetText(ProtocolText, gui::ProtocolText(Opt.Protocol));
    SetText(EmulationText, gui::EmulationText(Opt.Emulation));
    SetText(TimerText, StatusTimerText());
    SetText(DateText, Clock.DateText);
    SetText(TimeText, Clock.TimeText);
}

void StatusLine::SetText(int slot, const std::string& text)
{
    if (m_cached[slot] && m_cache[slot] == text)
        return;
    m_cache[slot] = text;
    m_cached[slot] = true;
    for (const Control& c : m_controls) {
        if (c.Text != slot)
            continue;
        if (auto* label = dynamic_cast<StatusLabel*>(c.Widget)) {
            label->ShowText(Q(text));
        } else if (slot == LogText) {
            auto* log = static_cast<QCheckBox*>(c.Widget);
            QStyleOptionButton option;
            option.initFrom(log);
            const QRect room = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, log);
            log->setText(fontMetrics().elidedText(Q(text), Qt::ElideLeft, std::max(room.width(), 1)));
            log->setToolTip(Q(text));
        } else {
            static_cast<StatusButton*>(c.Widget)->ShowText(Q(text));
        }
    }
}

void StatusLine::UpdateLeds(bool full, uint32_t alsoLit)
{
    const uint32_t word = PortStatus == kNoStatus ? PortStatus : PortStatus | (alsoLit & 0x0Fu);
    const bool frozen = word & kLampHostControl;
    const bool doorway = Opt.ScrollLockMode == 2 && ScrollLockOn();
    for (int i = 0; i < 4; ++i) {
        const uint32_t bit = 1u << i;
        if (!full && (word & bit) == (m_drawn & bit))
            continue;
        if (!m_imagesLoaded) {
            for (int k = 0; k < 6; ++k)
                m_images[k] = LedImage(kLedOff + k);
            m_imagesLoaded = true;
        }
        QLabel* led = m_leds[i];
        if (word == kNoStatus || !Fits(led)) {
            led->hide();
            continue;
        }
        led->setPixmap(m_images[LedImageId(word & bit, frozen, i == 1 && doorway) - kLedOff]);
        if (led->isHidden())
            led->show();
    }
    m_drawn = word;
}

void StatusLine::resizeEvent(QResizeEvent* event)
{
    StripWidget::resizeEvent(event);
    UpdateLeds(true);
    // The clock matters more than the date: where both do not fit (an 80-column window
    // with a wide font), the date makes room and the time takes its place.
    QWidget* date = nullptr;
    QWidget* time = nullptr;
    for (const Control& c : m_controls) {
        if (c.Id == 20680)
            date = c.Widget;
        else if (c.Id == 20681)
            time = c.Widget;
    }
    time->move(m_timeX, time->y());
    const bool both = Fits(time);
    if (!both)
        time->move(date->x(), time->y());
    for (const Control& c : m_controls)
        c.Widget->setVisible(c.Widget == date ? both : Fits(c.Widget));
}

void StatusLine::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_focusReturn)
        m_focusReturn->setFocus();
    StripWidget::mousePressEvent(event);
}

void StatusLine::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Forward(CmdJumpTerminal);
    else
        StripWidget::mouseDoubleClickEvent(event);
}

void StatusLine::Forward(int cmd)
{
    // Settings pages this build does not have yet stay shut.
    if (CommandAvailable(cmd))
        PostCommand(cmd);
}

} // namespace yax::gui
