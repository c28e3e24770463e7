// The one narrow road from the core library to the desktop. The core never includes a
// GUI header: everything it needs of the window system (the event loop, timers, message
// boxes, prompts, popups, file dialogs, the clipboard, sound, other programs, the user
// profile, help and the main window) it asks of the installed Desktop. The program
// installs the Qt implementation; tests install a scripted double that records calls
// and answers questions from a script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace yax {

class PhoneBookDialog;

enum class BoxKind { Info, Warning, Error };

struct ProgramRun {
    std::string Program;             // executable, looked up on PATH
    std::vector<std::string> Args;   // arguments
    std::string Title;               // window title where the desktop shows one
    bool InTerminal = false;         // start inside the desktop's terminal emulator
    int InheritFd = -1;              // a descriptor the child keeps open (-1: none)
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // Event loop. Commands are queued to the main thread and run in the order posted.
    virtual void PostCommand(int cmd, int arg, std::optional<std::string> ptr) = 0;
    // Dispatches what is waiting in the main thread's queue, then returns.
    virtual void PumpMessages() = 0;
    // Timers of the main client window: 1 receive poll, 2 every 200 ms, 3 every second,
    // 4 the one-shot script timer. Starting a running timer restarts it.
    virtual void StartTimer(int id, int ms) = 0;
    virtual void StopTimer(int id) = 0;
    // Whether the status line shows the clock now (it then needs the one-second tick).
    // A desktop that cannot tell says it does.
    virtual bool ClockShown() { return true; }
    // Ends the message loop (the quit message to the main client).
    virtual void Quit() = 0;

    // Dialogue. The core applies the unattended rule before it calls these.
    virtual void MessageBox(BoxKind kind, const std::string& title, const std::string& text) = 0;
    virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;
    // Returns 0, 1 or 2 for the button pressed, -1 when closed otherwise; an empty label
    // hides its button.
    virtual int AskChoice(const std::string& title, const std::string& text,
                          const std::string& a, const std::string& b, const std::string& c) = 0;
    // Returns the entry text on OK (at most 80 characters typed), nothing on Cancel.
    virtual std::optional<std::string> Prompt(const std::string& text, const std::string& initial,
                                              bool hidden) = 0;
    // Shows the transient popup for ms milliseconds, when the desktop's focus rule allows.
    virtual void StatusPopup(const std::string& text, int ms) = 0;
    // File dialogs. start is an absolute path; a trailing "*" or pattern selects the filter.
    virtual std::optional<std::string> FileDialog(const std::string& title, const std::string& start,
                                                  bool saveAs) = 0;
    virtual std::optional<std::vector<std::string>> FileMultiDialog(const std::string& title,
                                                                    const std::string& start) = 0;

    // Clipboard.
    virtual bool ClipboardHasText() = 0;
    virtual std::string ClipboardText() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;

    // Sound: a tone of hz for ms milliseconds; returns when it has been played.
    virtual void Tone(int hz, int ms) = 0;

    // Other programs. With wait, the call keeps the event loop running until the program
    // ends. Returns whether the program could be started.
    virtual bool RunProgram(const ProgramRun& run, bool wait) = 0;

    // The user profile: binary values under an application name and a key.
    virtual std::optional<std::vector<uint8_t>> ProfileRead(const std::string& app,
                                                            const std::string& key) = 0;
    virtual void ProfileWrite(const std::string& app, const std::string& key,
                              const std::vector<uint8_t>& value) = 0;

    // Help panels by id (see resources/help).
    virtual bool HelpAvailable() = 0;
    virtual void ShowHelpPanel(int id) = 0;

    // Main window.
    virtual void ActivateMain() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // Whether the main window is minimized (a transfer then shows its progress in the
    // title).
    virtual bool MainMinimized() { return false; }
    virtual void SetMenuItem(int id, bool enabled) = 0;
    // Whether the menu item exists and is enabled.
    virtual bool MenuItemEnabled(int id) = 0;

    // Runs the settings notebook at a page (a page's dialog id, 0 for the first page).
    // True when the user confirmed it; the options record then holds the new values.
    virtual bool RunSettingsNotebook(int page) = 0;

    // The Modem menu's quick-access items (ids 8201 and up, after a separator); an empty
    // list removes them.
    virtual void SetQuickAccessItems(const std::vector<std::pair<int, std::string>>& items) { (void)items; }
    // The phone book dialog over the dialog's table. Returns 1 (OK, also the close box),
    // 2 (Cancel) or 20100 (Dial, with the chosen slots in dialSlots).
    virtual int RunPhoneBook(PhoneBookDialog& dialog, std::vector<int>& dialSlots)
    {
        (void)dialog;
        (void)dialSlots;
        return 2;
    }

    // Lower layers ask for the status line and the menu states to be brought up to date
    // (the desktop redraws the status line and runs UpdateMenus), or for the lamps alone
    // to be redrawn.
    virtual void Refresh() = 0;
    virtual void RedrawLamps() = 0;
    // The toolbar, status line and chat field follow their window options (each only
    // when its option changed), the frame growing or shrinking once by the change.
    virtual void ApplyStripOptions() = 0;
    // Moves the keyboard focus into the open chat field when the terminal window has it.
    virtual void FocusChatField() {}
};

// The installed desktop. Never null once the program or a test has installed one.
Desktop& TheDesktop();
void InstallDesktop(Desktop* desktop);

} // namespace yax
