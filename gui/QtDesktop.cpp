// The Qt implementation of the desktop.
#include "gui/QtDesktop.h"

#include "app/Commands.h"
#include "gui/AboutBox.h"
#include "gui/ChoiceDialog.h"
#include "gui/FileDialogs.h"
#include "gui/HelpWindow.h"
#include "gui/MainWindow.h"
#include "gui/PromptDialog.h"
#include "gui/StatusPopup.h"
#include "gui/TonePlayer.h"
#include "gui/notebook/SettingsNotebook.h"
#include "gui/status/WindowStrips.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QSettings>

namespace yax::gui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kCmdHelpContents = 8120;
constexpr int kCmdHelpOverview = 8121;
constexpr int kCmdHelpUsing = 8122;
constexpr int kCmdAbout = 8124;
constexpr int kMainWindowPanel = 1000;
constexpr int kIntroPanel = 10700;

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

QtDesktop::QtDesktop()
    : m_helpDir(HelpDirectory())
{
    for (int i = 0; i < 4; ++i) {
        const int id = i + 1;
        connect(&m_timers[i], &QTimer::timeout, this, [id] { TimerTick(id); });
    }
    // The script timer runs once; it is already stopped when it fires.
    m_timers[3].setSingleShot(true);
}

QtDesktop::~QtDesktop() = default;

void QtDesktop::AttachMainWindow(MainWindow* window)
{
    m_main = window;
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

bool QtDesktop::RunGuiCommand(int cmd, int arg)
{
    if (int panel = HelpPanelOfCommand(cmd)) {
        ShowHelpPanel(panel);
        return true;
    }
    switch (cmd) {
    case kCmdAbout:
        ShowAbout();
        return true;
    case CmdChatField:
        CommandChatField(arg);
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
    if (id >= 1 && id <= 4)
        m_timers[id - 1].start(ms);
}

void QtDesktop::StopTimer(int id)
{
    if (id >= 1 && id <= 4)
        m_timers[id - 1].stop();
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

bool QtDesktop::ClipboardHasText() { return !QGuiApplication::clipboard()->text().isEmpty(); }

std::string QtDesktop::ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

void QtDesktop::SetClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(Q(text)); }

void QtDesktop::Tone(int hz, int ms) { PlayTone(hz, ms); }

bool QtDesktop::RunProgram(const ProgramRun& run, bool wait) { return m_runner.Run(run, wait); }

std::optional<std::vector<uint8_t>> QtDesktop::ProfileRead(const std::string& app, const std::string& key)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("yax"), Q(app));
    QVariant value = settings.value(Q(key));
    if (!value.isValid())
        return std::nullopt;
    QByteArray bytes = value.toByteArray();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void QtDesktop::ProfileWrite(const std::string& app, const std::string& key, const std::vector<uint8_t>& value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("yax"), Q(app));
    settings.setValue(Q(key), QByteArray(reinterpret_cast<const char*>(value.data()),
                                         static_cast<qsizetype>(value.size())));
    settings.sync();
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

bool QtDesktop::RunSettingsNotebook(int page)
{
    return yax::gui::RunSettingsNotebook(m_main, page);
}

void QtDesktop::Refresh()
{
    StatusUpdate(false);
    UpdateMenus();
}

void QtDesktop::RedrawLamps() { LedsUpdate(false); }

void QtDesktop::ApplyStripOptions() { gui::ApplyStripOptions(); }

} // namespace yax::gui
