// Message boxes, questions, prompts, popups and file dialogs with the program's two
// shared rules: the main window comes to the front before a question, and unattended
// mode shows nothing and takes the default answers.
#include "app/Dialogs.h"

#include "app/Desktop.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "options/Options.h"
#include "resources/StringIds.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace yax {

namespace {
void Box(BoxKind kind, const std::string& text)
{
    TheDesktop().ActivateMain();
    if (!Startup.Unattended)
        TheDesktop().MessageBox(kind, kBoxTitle, text);
}
} // namespace

void MsgInfo(const std::string& text) { Box(BoxKind::Info, text); }
void ReportCantOpen(const std::string& path, int error)
{
    StatusPopup(std::string(LoadMsg(kMsgCantOpenFile)) + " " + path + ": " + std::strerror(error), 0x50);
}

void MsgWarn(const std::string& text) { Box(BoxKind::Warning, text); }
void MsgError(const std::string& text) { Box(BoxKind::Error, text); }

bool AskYesNo(const char* title, const std::string& text)
{
    TheDesktop().ActivateMain();
    if (Startup.Unattended)
        return true;
    return TheDesktop().AskYesNo(title ? title : kBoxTitle, text);
}

std::optional<std::string> AskChoice(const std::string& text, const std::string& a, const std::string& b,
                                     const std::string& c)
{
    TheDesktop().ActivateMain();
    if (Startup.Unattended)
        return a;
    switch (TheDesktop().AskChoice(kBoxTitle, text, a, b, c)) {
    case 0: return a;
    case 1: return b;
    case 2: return c;
    default: return std::nullopt;
    }
}

std::optional<std::string> Prompt(const std::string& text, const std::string& initial, bool hidden)
{
    TheDesktop().ActivateMain();
    auto answer = TheDesktop().Prompt(text, initial.substr(0, 80), hidden);
    if (answer && answer->size() > 160)
        answer->resize(160);
    return answer;
}

int PopupMilliseconds(int code)
{
    if (code == 0)
        code = 0x25;
    return (code & 15) * 100 + (code / 16) * 1000;
}

void StatusPopup(const std::string& text, int code)
{
    TheDesktop().StatusPopup(text, PopupMilliseconds(code));
}

bool CheckPassword()
{
    if (Opt.Password[0] == 0)
        return true;
    auto typed = Prompt("Enter password", "", true);
    if (!typed)
        return false;
    if (*typed == Opt.Password)
        return true;
    StatusPopup("Wrong", 0);
    return false;
}

std::string FileDialogStart(const std::string& start)
{
    std::string name = start;
    if (name.empty() || name[0] != '/') {
        std::error_code ec;
        std::string cwd = std::filesystem::current_path(ec).string();
        name = cwd + "/" + name;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(name, ec)) {
        if (name.back() != '/')
            name += '/';
        name += '*';
    }
    return name;
}

std::optional<std::string> FileOpenDialog(const std::string& title, const std::string& start)
{
    TheDesktop().ActivateMain();
    return TheDesktop().FileDialog(title, FileDialogStart(start), false);
}

std::optional<std::string> FileSaveDialog(const std::string& title, const std::string& start)
{
    TheDesktop().ActivateMain();
    return TheDesktop().FileDialog(title, FileDialogStart(start), true);
}

std::optional<std::vector<std::string>> FileMultiDialog(const std::string& title, const std::string& start)
{
    TheDesktop().ActivateMain();
    return TheDesktop().FileMultiDialog(title, FileDialogStart(start));
}

} // namespace yax
