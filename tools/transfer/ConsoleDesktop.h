// The desktop of a command-line tool: no windows, no questions. Boxes and popups are
// written to the error stream, questions take their first answer, dialogs are
// cancelled, and an interrupt (Ctrl+C) presses the transfer window's Cancel.
#pragma once

#include "app/SilentDesktop.h"

namespace yax {

class ConsoleDesktop : public SilentDesktop {
public:
    ConsoleDesktop();
    ~ConsoleDesktop() override;

    void PumpMessages() override;
    void MessageBox(BoxKind kind, const std::string& title, const std::string& text) override;
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
    int AskChoice(const std::string&, const std::string&, const std::string&, const std::string&,
                  const std::string&) override { return 0; }
    void StatusPopup(const std::string& text, int ms) override;
    bool RunProgram(const ProgramRun& run, bool wait) override;
};

} // namespace yax
