// A desktop for tests: it records every call the core makes and answers questions,
// prompts and file dialogs from queues the test fills beforehand. Posted commands are
// kept in order; RunPosted() hands them to a function of the test.
#pragma once

#include "app/Desktop.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace yax::test {

struct PostedCommand {
    int Cmd = 0;
    int Arg = 0;
    std::optional<std::string> Ptr;
};

struct ToneCall {
    int Hz = 0;
    int Ms = 0;
};

class ScriptedDesktop : public Desktop {
public:
    ScriptedDesktop();   // installs itself
    ~ScriptedDesktop() override; // uninstalls itself

    // What the core did.
    std::vector<std::string> Log;   // "box:Error:text", "ask:title:text", "popup:text:ms", ...
    std::vector<PostedCommand> Posted;
    std::vector<ToneCall> Tones;
    std::map<int, int> Timers;      // running timers: id -> ms
    std::map<int, bool> MenuItems;  // id -> enabled (items not listed do not exist)
    std::map<std::string, std::vector<uint8_t>> Profile; // "app/key" -> value
    std::vector<int> HelpPanels;
    std::string Title;
    bool Minimized = false;
    // Whether the status line shows its clock.
    bool Clock = true;
    std::string Clipboard;
    bool HasClipboardText = false;
    int Pumps = 0;
    int Refreshes = 0;
    int LampRedraws = 0;
    int StripApplications = 0;
    int ChatFocusRequests = 0;
    int Activations = 0;
    bool QuitCalled = false;
    bool Help = true;
    std::vector<ProgramRun> Runs;
    bool RunSucceeds = true;

    // Answers, taken front first. An empty queue answers yes / cancel / nothing.
    std::deque<bool> YesNoAnswers;
    std::deque<int> ChoiceAnswers;
    std::deque<std::optional<std::string>> PromptAnswers;
    std::deque<std::optional<std::string>> FileAnswers;
    std::deque<std::optional<std::vector<std::string>>> MultiFileAnswers;
    // Whether the notebook is confirmed; an empty queue cancels it.
    std::deque<bool> NotebookAnswers;
    // Called while the notebook "runs", before it is confirmed: the user's edits.
    std::function<void()> OnNotebook;
    // The quick-access items of the Modem menu as last set.
    std::vector<std::pair<int, std::string>> QuickAccess;
    // Plays the phone book dialog; without it the dialog is cancelled.
    std::function<int(PhoneBookDialog&, std::vector<int>&)> PhoneBookScript;
    // Called by PumpMessages, e.g. to feed the other end of a line.
    std::function<void()> OnPump;

    // Whether any log line starts with prefix.
    bool Logged(const std::string& prefix) const;

    void PostCommand(int cmd, int arg, std::optional<std::string> ptr) override;
    void PumpMessages() override;
    void StartTimer(int id, int ms) override;
    void StopTimer(int id) override;
    bool ClockShown() override { return Clock; }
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
    bool ClipboardHasText() override { return HasClipboardText; }
    std::string ClipboardText() override { return Clipboard; }
    void SetClipboardText(const std::string& text) override;
    void Tone(int hz, int ms) override;
    bool RunProgram(const ProgramRun& run, bool wait) override;
    std::optional<std::vector<uint8_t>> ProfileRead(const std::string& app,
                                                    const std::string& key) override;
    void ProfileWrite(const std::string& app, const std::string& key,
                      const std::vector<uint8_t>& value) override;
    bool HelpAvailable() override { return Help; }
    void ShowHelpPanel(int id) override;
    void ActivateMain() override { ++Activations; }
    void SetTitle(const std::string& title) override { Title = title; }
    bool MainMinimized() override { return Minimized; }
    void SetMenuItem(int id, bool enabled) override { MenuItems[id] = enabled; }
    bool MenuItemEnabled(int id) override;
    bool RunSettingsNotebook(int page) override;
    void SetQuickAccessItems(const std::vector<std::pair<int, std::string>>& items) override { QuickAccess = items; }
    int RunPhoneBook(PhoneBookDialog& dialog, std::vector<int>& dialSlots) override
    {
        Log.push_back("phonebook");
        return PhoneBookScript ? PhoneBookScript(dialog, dialSlots) : 2;
    }
    void Refresh() override { ++Refreshes; }
    void RedrawLamps() override { ++LampRedraws; }
    void ApplyStripOptions() override { ++StripApplications; }
    void FocusChatField() override { ++ChatFocusRequests; }
};

} // namespace yax::test
