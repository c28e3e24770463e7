// The Qt implementation of the desktop.
#include "gui/QtDesktop.h"

#include "app/Commands.h"
#include "app/Dialogs.h"
#include "gui/AboutBox.h"
#include "gui/ChoiceDialog.h"
#include "gui/FileDialogs.h"
#include "gui/HelpWindow.h"
#include "gui/MainWindow.h"
#include "gui/ProfileStore.h"
#include "gui/PromptDialog.h"
#include "gui/StatusPopup.h"
#include "gui/TonePlayer.h"
#include "gui/notebook/SettingsNotebook.h"
#include "gui/phone/PhoneDialogs.h"
#include "gui/status/WindowStrips.h"
#include "gui/terminal/TerminalView.h"
#include "serial/Port.h"

#include <QApplication>
#include <QAbstractEventDispatcher>
#include <QClipboard>
#include <QMessageBox>
#include <QSettings>

#include <poll.h>

namespace yax::gui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kCmdHelpContents = 8120;
constexpr int kCmdHelpOverview = 8121;
constexpr int kCmdHelpUsing = 8122;
constexpr int kCmdAbout = 8124;
constexpr int kMainWindowPanel = 1000;
constexpr int kIntroPanel = 10700;
// Less than this in one receive pass is a line trickling (about 1 Mbit/s at the
// 10-ms poll); more is read at once.
constexpr uint64_t kTrickleBytes = 1024;
// The receive poll's rate while the line delivers (SetPollRate).
constexpr int kShortPollMs = 10;

} // namespace

int HelpPanelOfCommand(int cmd)
{
    switch (cmd) {
    case 8118: return 10820;
    case 8119: return 10810;
    case 8123: return 10600;
    case 8125: return kIntroPanel;
    case 8126: return 10705;
    case 8127: return 10400;
    default: return 0;
    }
}

namespace {
QtDesktop* current = nullptr;
} // namespace

int QtDesktop::ShortPollDueMs()
{
    if (!current || current->m_pollMs <= 0 || current->m_pollMs > kShortPollMs || !current->m_timers[0].isActive() ||
        (current->m_lineNotifier && current->m_lineNotifier->isEnabled()))
        return -1;
    return current->m_timers[0].remainingTime();
}

QtDesktop::QtDesktop()
    : m_helpDir(HelpDirectory())
{
    current = this;
    TerminalView::SetLinePollQuery(&QtDesktop::ShortPollDueMs);
    connect(&m_timers[0], &QTimer::timeout, this, [this] { PollLine(false); });
    for (int i = 1; i < 4; ++i) {
        const int id = i + 1;
        connect(&m_timers[i], &QTimer::timeout, this, [id] { TimerTick(id); });
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] { m_clipboardKnown = false; });
    m_lampTimer.setSingleShot(true);
    connect(&m_lampTimer, &QTimer::timeout, this, [this] {
        // Also when a lamp went dark without a redraw (the SD lamp after a write).
        if (m_lampsPending || m_lampsDrawn != (PortStatus & 0x0Fu))
            DrawLamps();
    });
    // The script timer runs once; it is already stopped when it fires. The one-second
    // tick is armed anew for each next second while it is needed (ArmTicks).
    m_timers[3].setSingleShot(true);
    m_timers[2].setSingleShot(true);
}

QtDesktop::~QtDesktop()
{
    if (current == this) {
        current = nullptr;
        TerminalView::SetLinePollQuery(nullptr);
    }
}

void QtDesktop::AttachMainWindow(MainWindow* window)
{
    m_main = window;
    // Whenever the program goes idle: the menus follow what changed, a line opened or
    // closed meanwhile gets its notifier, and the ticks run only if they have work.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()); dispatcher && !m_idleHooked) {
        m_idleHooked = true;
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (!m_quit && ProgramIdle())
                WatchLine();
        });
    }
    connect(window, &MainWindow::CommandTriggered, this, [this](int id) { RunCommand(id, 0, std::nullopt); });
    connect(window, &MainWindow::HelpPanelRequested, this, [this](int panel) { ShowHelpPanel(panel); });
}

void QtDesktop::RunCommand(int cmd, int arg, const std::optional<std::string>& ptr)
{
    if (RunGuiCommand(cmd, arg))
        return;
    if (ExecCommand(cmd, arg, ptr) == 1)
        Quit();
}

bool QtDesktop::RunGuiCommand(int cmd, int /*arg*/)
{
    if (int panel = HelpPanelOfCommand(cmd)) {
        ShowHelpPanel(panel);
        return true;
    }
    switch (cmd) {
    case kCmdAbout:
        ShowAbout();
        return true;
    case kCmdHelpContents:
        if (HelpAvailable())
            HelpWin().ShowContents();
        return true;
    case kCmdHelpUsing:
        if (HelpAvailable())
            HelpWin().ShowUsingHelp();
        return true;
    case kCmdHelpOverview: {
        // Extended help of the active window: its own panel when it names one.
        QWidget* active = QApplication::activeWindow();
        QVariant panel = active ? active->property("helpPanel") : QVariant();
        ShowHelpPanel(panel.isValid() ? panel.toInt() : kMainWindowPanel);
        return true;
    }
    default:
        return false;
    }
}

void QtDesktop::ShowAbout()
{
    AboutBox box(m_main);
    connect(&box, &AboutBox::HelpRequested, this, [this] { ShowHelpPanel(kIntroPanel); });
    box.exec();
}

HelpWindow& QtDesktop::HelpWin()
{
    if (!m_help)
        m_help = std::make_unique<HelpWindow>(m_helpDir);
    return *m_help;
}

void QtDesktop::PostCommand(int cmd, int arg, std::optional<std::string> ptr)
{
    // Safe from any thread: the call is queued to this object's (the main) thread.
    QMetaObject::invokeMethod(
        this, [this, cmd, arg, ptr = std::move(ptr)] { RunCommand(cmd, arg, ptr); }, Qt::QueuedConnection);
}

void QtDesktop::PumpMessages() { QCoreApplication::processEvents(); }

void QtDesktop::StartTimer(int id, int ms)
{
    if (id == 1) {
        m_pollMs = ms;
        m_timers[0].stop();
        WatchLine();
    } else if (id >= 2 && id <= 4) {
        m_timers[id - 1].start(ms);
    }
}

void QtDesktop::StopTimer(int id)
{
    if (id == 1)
        m_pollMs = 0;
    if (id >= 1 && id <= 4)
        m_timers[id - 1].stop();
}

void QtDesktop::WatchLine()
{
    const int fd = PortFd();
    if (fd != m_lineFd) {
        m_lineNotifier.reset();
        m_lineFd = fd;
        if (fd >= 0) {
            m_lineNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            connect(m_lineNotifier.get(), &QSocketNotifier::activated, this, [this] { PollLine(true); });
        }
    }
    if (m_lineNotifier && m_lineNotifier->isEnabled())
        m_timers[0].stop();
    else if (m_pollMs > 0 && !m_timers[0].isActive())
        m_timers[0].start(m_pollMs);
}

void QtDesktop::PollLine(bool notified)
{
    const uint64_t before = PortBytesRead();
    TimerTick(1);
    // The receive poll counts the polls that found nothing.
    const bool gotBytes = PollIdleCount == 0;
    // A line that trickles (a serial line at its rate delivers a few bytes at a time)
    // is read by the 10-ms poll instead of at each arrival: the window shows them at
    // its next picture anyway, and a wakeup for every few bytes would cost more than
    // handling them. A line that delivers much at once is read as soon as it does.
    const uint64_t after = PortBytesRead();
    const bool trickle = gotBytes && after > before && after - before < kTrickleBytes && !PortBytesBuffered() &&
                         m_pollMs > 0 && m_pollMs <= kShortPollMs;
    if (m_lineNotifier && notified && (!gotBytes || trickle)) {
        m_lineNotifier->setEnabled(false);
    } else if (m_lineNotifier && !notified && !m_lineNotifier->isEnabled()) {
        // The notifier takes over again once the line delivers much at once, or is
        // quiet (not readable, not hung up) with no transfer reading it.
        pollfd p{m_lineFd, POLLIN, 0};
        if ((gotBytes && !trickle) || (!gotBytes && !TransferActive && ::poll(&p, 1, 0) == 0))
            m_lineNotifier->setEnabled(true);
    }
    WatchLine();
}

void QtDesktop::Quit()
{
    m_quit = true;
    m_runner.EndWaits();
    // Ends every running loop, nested ones included, without asking the windows.
    QCoreApplication::exit(0);
}

void QtDesktop::MessageBox(BoxKind kind, const std::string& title, const std::string& text)
{
    QMessageBox::Icon icon = kind == BoxKind::Error     ? QMessageBox::Critical
                             : kind == BoxKind::Warning ? QMessageBox::Warning
                                                        : QMessageBox::Information;
    QMessageBox box(icon, Q(title), Q(text), QMessageBox::Ok, m_main);
    box.exec();
}

bool QtDesktop::AskYesNo(const std::string& title, const std::string& text)
{
    QMessageBox box(QMessageBox::Question, Q(title), Q(text), QMessageBox::Yes | QMessageBox::No, m_main);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

int QtDesktop::AskChoice(const std::string& title, const std::string& text, const std::string& a,
                         const std::string& b, const std::string& c)
{
    ChoiceDialog dialog(m_main, Q(title), Q(text), Q(a), Q(b), Q(c));
    return dialog.Run();
}

std::optional<std::string> QtDesktop::Prompt(const std::string& text, const std::string& initial, bool hidden)
{
    PromptDialog dialog(m_main, Q(text), Q(initial), hidden);
    auto answer = dialog.Run();
    if (!answer)
        return std::nullopt;
    return answer->toStdString();
}

bool QtDesktop::PopupAllowed() const
{
    if (!m_main || QApplication::activeWindow() != m_main)
        return false;
    // The focus must be in the main client: the client itself, the terminal or the chat
    // field's entry, all of which live inside it.
    QWidget* focus = QApplication::focusWidget();
    return !focus || focus == m_main || focus == m_main->Client() || m_main->Client()->isAncestorOf(focus);
}

void QtDesktop::StatusPopup(const std::string& text, int ms)
{
    if (!PopupAllowed())
        return;
    if (!m_popup)
        m_popup = new gui::StatusPopup(m_main);
    m_popup->Show(Q(text), ms);
}

std::optional<std::string> QtDesktop::FileDialog(const std::string& title, const std::string& start, bool saveAs)
{
    auto name = RunFileDialog(m_main, Q(title), Q(start), saveAs);
    if (!name)
        return std::nullopt;
    return name->toStdString();
}

std::optional<std::vector<std::string>> QtDesktop::FileMultiDialog(const std::string& title,
                                                                   const std::string& start)
{
    auto names = RunMultiFileDialog(m_main, Q(title), Q(start));
    if (!names)
        return std::nullopt;
    std::vector<std::string> list;
    for (const QString& n : *names)
        list.push_back(n.toStdString());
    return list;
}

bool QtDesktop::ClipboardHasText()
{
    // The menus ask every 200 ms, and each answer from the window system costs round
    // trips and the owner's whole text: it is kept until the clipboard changes.
    if (!m_clipboardKnown) {
        m_clipboardHasText = !QGuiApplication::clipboard()->text().isEmpty();
        m_clipboardKnown = true;
    }
    return m_clipboardHasText;
}

std::string QtDesktop::ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

void QtDesktop::SetClipboardText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(Q(text));
    m_clipboardKnown = false;
}

void QtDesktop::Tone(int hz, int ms) { PlayTone(hz, ms); }

bool QtDesktop::RunProgram(const ProgramRun& run, bool wait) { return m_runner.Run(run, wait); }

std::optional<std::vector<uint8_t>> QtDesktop::ProfileRead(const std::string& app, const std::string& key)
{
    return ReadProfile(app, key);
}

void QtDesktop::ProfileWrite(const std::string& app, const std::string& key, const std::vector<uint8_t>& value)
{
    if (!WriteProfile(app, key, value))
        yax::StatusPopup("Can't save the settings file " + ProfileFileName(app).toStdString() + ".ini", 0);
}

bool QtDesktop::HelpAvailable() { return !m_helpDir.isEmpty(); }

void QtDesktop::ShowHelpPanel(int id)
{
    if (HelpAvailable())
        HelpWin().ShowPanel(id);
}

void QtDesktop::ActivateMain()
{
    if (!m_main)
        return;
    if (m_main->isMinimized())
        m_main->showNormal();
    m_main->raise();
    m_main->activateWindow();
}

void QtDesktop::SetTitle(const std::string& title)
{
    if (m_main)
        m_main->setWindowTitle(Q(title));
}

bool QtDesktop::MainMinimized()
{
    return m_main && m_main->isMinimized();
}

void QtDesktop::SetMenuItem(int id, bool enabled)
{
    if (m_main)
        m_main->SetMenuItem(id, enabled);
}

bool QtDesktop::MenuItemEnabled(int id) { return m_main && m_main->MenuItemEnabled(id); }

void QtDesktop::SetQuickAccessItems(const std::vector<std::pair<int, std::string>>& items)
{
    if (m_main)
        yax::gui::SetQuickAccessItems(*m_main, items);
}

int QtDesktop::RunPhoneBook(PhoneBookDialog& dialog, std::vector<int>& dialSlots)
{
    return RunPhoneBookWindow(m_main, dialog, dialSlots);
}

bool QtDesktop::RunSettingsNotebook(int page)
{
    return yax::gui::RunSettingsNotebook(m_main, page);
}

void QtDesktop::Refresh()
{
    StatusUpdate(false);
    UpdateMenus();
}

namespace {
// Lamps change with every read; a few drawings a second show them well enough.
constexpr int kLampMs = 200;
constexpr uint32_t kLampBits = 0x0F;
} // namespace

void QtDesktop::RedrawLamps()
{
    m_lampsLit |= PortStatus & kLampBits;
    if (m_lampTimer.isActive()) {
        m_lampsPending = true;
        return;
    }
    DrawLamps();
}

void QtDesktop::DrawLamps()
{
    const uint32_t lit = m_lampsLit;
    m_lampsLit = 0;
    LedsUpdate(false, lit);
    m_lampsDrawn = (PortStatus | lit) & kLampBits;
    // A lamp shown lit only because it was lit in between is put right next time.
    m_lampsPending = (lit & ~PortStatus & kLampBits) != 0;
    m_lampTimer.start(kLampMs);
}

bool QtDesktop::ClockShown() { return StatusClockShown(); }

void QtDesktop::ApplyStripOptions() { gui::ApplyStripOptions(); }

// The chat field is on already (the dispatcher asks only then): 8150 with 1 moves the focus.
void QtDesktop::FocusChatField() { CommandChatField(1); }

} // namespace yax::gui
