// A desktop with no windows and nobody to ask: boxes and popups go nowhere, questions
// are answered no or cancelled, nothing runs. Programs without a display (the tools,
// fuzz targets) derive from it and override only what they show.
#pragma once

#include "app/Desktop.h"

namespace yax {

class SilentDesktop : public Desktop {
public:
    void PostCommand(int, int, std::optional<std::string>) override {}
    void PumpMessages() override {}
    void StartTimer(int, int) override {}
    void StopTimer(int) override {}
    void Quit() override {}
    void MessageBox(BoxKind, const std::string&, const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    int AskChoice(const std::string&, const std::string&, const std::string&, const std::string&,
                  const std::string&) override
    {
        return -1;
    }
    std::optional<std::string> Prompt(const std::string&, const std::string&, bool) override { return std::nullopt; }
    void StatusPopup(const std::string&, int) override {}
    std::optional<std::string> FileDialog(const std::string&, const std::string&, bool) override { return std::nullopt; }
    std::optional<std::vector<std::string>> FileMultiDialog(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    bool ClipboardHasText() override { return false; }
    std::string ClipboardText() override { return {}; }
    void SetClipboardText(const std::string&) override {}
    void Tone(int, int) override {}
    bool RunProgram(const ProgramRun&, bool) override { return false; }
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
