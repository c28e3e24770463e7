// The desktop of the program: the core's Desktop interface carried out with Qt. Posted
// commands and timers run on the main thread's event loop; questions, prompts, the
// status popup and file dialogs are Qt dialogs over the main window; the user profile
// is an INI file per profile application; help panels open in the help window.
// Commands of the menus, the accelerator keys and posted commands all take one road
// (RunCommand): the help commands and the product information box are answered here,
// every other command goes to the core's dispatcher.
#pragma once

#include "app/Desktop.h"
#include "gui/ProgramRunner.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <array>
#include <memory>

namespace yax::gui {

class HelpWindow;
class MainWindow;
class StatusPopup;

// The help panel a help command opens; 0 for the commands that are not a fixed panel.
int HelpPanelOfCommand(int cmd);

class QtDesktop : public QObject, public Desktop {
    Q_OBJECT
public:
    QtDesktop();
    ~QtDesktop() override;

    // The main window once it exists: its commands run through RunCommand.
    void AttachMainWindow(MainWindow* window);
    MainWindow* Main() const { return m_main; }
    // Whether the program was asked to end.
    bool QuitRequested() const { return m_quit; }
    // Milliseconds to the next read of a line that trickles (read by the short poll
    // instead of its notifier), or -1 when the line is not read that way; the terminal
    // paints in that poll's wakeup instead of one of its own.
    static int ShortPollDueMs();

    // The one road of every command.
    void RunCommand(int cmd, int arg, const std::optional<std::string>& ptr);
    HelpWindow* Help() const { return m_help.get(); }

    void PostCommand(int cmd, int arg, std::optional<std::string> ptr) override;
    void PumpMessages() override;
    void StartTimer(int id, int ms) override;
    void StopTimer(int id) override;
    bool ClockShown() override;
    void Quit() override;
    void MessageBox(BoxKind kind, const std::string& title, const std::string& text) override;
    bool AskYesNo(const std::string& title, const std::string& text) override;
    int AskChoice(const std::string& title, const std::string& text, const std::string& a,
                  const std::string& b, const std::string& c) override;
    std::optional<std::string> Prompt(const std::string& text, const std::string& initial,
                                      bool hidden) override;
    void StatusPopup(const std::string& text, int ms) override;
    std::optional<std::string> FileDialog(const std::string& title, const std::string& start,
                                          bool saveAs) override;
    std::optional<std::vector<std::string>> FileMultiDialog(const std::string& title,
                                                            const std::string& start) override;
    bool ClipboardHasText() override;
    std::string ClipboardText() override;
    void SetClipboardText(const std::string& text) override;
    void Tone(int hz, int ms) override;
    bool RunProgram(const ProgramRun& run, bool wait) override;
    std::optional<std::vector<uint8_t>> ProfileRead(const std::string& app,
                                                    const std::string& key) override;
    void ProfileWrite(const std::string& app, const std::string& key,
                      const std::vector<uint8_t>& value) override;
    bool HelpAvailable() override;
    void ShowHelpPanel(int id) override;
    void ActivateMain() override;
    void SetTitle(const std::string& title) override;
    bool MainMinimized() override;
    void SetMenuItem(int id, bool enabled) override;
    bool MenuItemEnabled(int id) override;
    bool RunSettingsNotebook(int page) override;
    void SetQuickAccessItems(const std::vector<std::pair<int, std::string>>& items) override;
    int RunPhoneBook(PhoneBookDialog& dialog, std::vector<int>& dialSlots) override;
    void Refresh() override;
    void RedrawLamps() override;
    void ApplyStripOptions() override;
    void FocusChatField() override;

private:
    bool RunGuiCommand(int cmd, int arg);
    // The receive poll: a notifier on the port's descriptor runs it when bytes arrive,
    // and timer 1 (at the poll rate) only while there is no descriptor to watch or
    // the descriptor is readable without bytes for the terminal (a hung-up line, a
    // transfer reading the line itself).
    void WatchLine();
    void PollLine(bool notified);
    // The lamps are drawn at most every kLampMs; a lamp lit in between shows lit.
    void DrawLamps();
    bool PopupAllowed() const;
    void ShowAbout();
    HelpWindow& HelpWin();

    QPointer<MainWindow> m_main;
    std::array<QTimer, 4> m_timers;
    std::unique_ptr<QSocketNotifier> m_lineNotifier;
    int m_lineFd = -1;
    int m_pollMs = 0;
    QTimer m_lampTimer;
    uint32_t m_lampsDrawn = 0;
    bool m_idleHooked = false;
    bool m_lampsPending = false;
    uint32_t m_lampsLit = 0;
    bool m_clipboardKnown = false;
    bool m_clipboardHasText = false;
    QPointer<gui::StatusPopup> m_popup;
    std::unique_ptr<HelpWindow> m_help;
    QString m_helpDir;
    ProgramRunner m_runner;
    bool m_quit = false;
};

} // namespace yax::gui
