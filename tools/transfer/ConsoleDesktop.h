// The desktop of a command-line tool: no windows, no questions. Boxes and popups are
// written to the error stream, questions take their first answer, dialogs are
// cancelled, and an interrupt (Ctrl+C) presses the transfer window's Cancel.
#pragma once

#include "app/Desktop.h"

namespace yax {

class ConsoleDesktop : public Desktop {
public:
    ConsoleDesktop();
    ~ConsoleDesktop() override;

    void PostCommand(int, int, std::optional<std::string>) override {}
    void PumpMessages() override;
    void StartTimer(int, int) override {}
    void StopTimer(int) override {}
    void Quit() override {}
    void MessageBox(BoxKind kind, const std::string& title, const std::string& text) override;
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
    int AskChoice(const std::string&, const std::string&, const std::string&, const std::string&,
                  const std::string&) override { return 0; }
    std::optional<std::string> Prompt(const std::string&, const std::string&, bool) override { return std::nullopt; }
    void StatusPopup(const std::string& text, int ms) override;
    std::optional<std::string> FileDialog(const std::string&, const std::string&, bool) override { return std::nullopt; }
    std::optional<std::vector<std::string>> FileMultiDialog(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    bool ClipboardHasText() override { return false; }
    std::string ClipboardText() override { return {}; }
    void SetClipboardText(const std::string&) override {}
    void Tone(int, int) override {}
    bool RunProgram(const ProgramRun& run, bool wait) override;
    std::optional<std::vector<uint8_t>> ProfileRead(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    void ProfileWrite(const std::string&, const std::string&, const std::vector<uint8_t>&) override {}
    bool HelpAvailable() override { return false; }
    void ShowHelpPanel(int) override {}
    void ActivateMain() override {}
    void SetTitle(const std::string&) override {}
    void SetMenuItem(int, bool) override {}
    bool MenuItemEnabled(int) override { return false; }
    bool RunSettingsNotebook(int) override { return false; }
    void Refresh() override {}
    void RedrawLamps() override {}
    void ApplyStripOptions() override {}
};

} // namespace yax
