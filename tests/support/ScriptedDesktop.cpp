// The recording desktop used by the core tests.
#include "tests/support/ScriptedDesktop.h"

namespace yax::test {

namespace {
const char* KindName(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Info: return "Info";
    case BoxKind::Warning: return "Warning";
    case BoxKind::Error: return "Error";
    }
    return "?";
}
} // namespace

ScriptedDesktop::ScriptedDesktop() { InstallDesktop(this); }
ScriptedDesktop::~ScriptedDesktop() { InstallDesktop(nullptr); }

bool ScriptedDesktop::Logged(const std::string& prefix) const
{
    for (const auto& line : Log)
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

void ScriptedDesktop::PostCommand(int cmd, int arg, std::optional<std::string> ptr)
{
    Posted.push_back({cmd, arg, std::move(ptr)});
}

void ScriptedDesktop::PumpMessages()
{
    ++Pumps;
    if (OnPump)
        OnPump();
}

void ScriptedDesktop::StartTimer(int id, int ms) { Timers[id] = ms; }
void ScriptedDesktop::StopTimer(int id) { Timers.erase(id); }
void ScriptedDesktop::Quit() { QuitCalled = true; }

void ScriptedDesktop::MessageBox(BoxKind kind, const std::string& title, const std::string& text)
{
    Log.push_back(std::string("box:") + KindName(kind) + ":" + title + ":" + text);
}

bool ScriptedDesktop::AskYesNo(const std::string& title, const std::string& text)
{
    Log.push_back("ask:" + title + ":" + text);
    if (YesNoAnswers.empty())
        return true;
    bool answer = YesNoAnswers.front();
    YesNoAnswers.pop_front();
    return answer;
}

int ScriptedDesktop::AskChoice(const std::string& title, const std::string& text, const std::string& a,
                               const std::string& b, const std::string& c)
{
    Log.push_back("choice:" + title + ":" + text + ":" + a + "|" + b + "|" + c);
    if (ChoiceAnswers.empty())
        return -1;
    int answer = ChoiceAnswers.front();
    ChoiceAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedDesktop::Prompt(const std::string& text, const std::string& initial,
                                                   bool hidden)
{
    Log.push_back(std::string(hidden ? "prompt-hidden:" : "prompt:") + text + ":" + initial);
    if (PromptAnswers.empty())
        return std::nullopt;
    auto answer = PromptAnswers.front();
    PromptAnswers.pop_front();
    return answer;
}

void ScriptedDesktop::StatusPopup(const std::string& text, int ms)
{
    Log.push_back("popup:" + text + ":" + std::to_string(ms));
}

std::optional<std::string> ScriptedDesktop::FileDialog(const std::string& title, const std::string& start,
                                                       bool saveAs)
{
    Log.push_back(std::string(saveAs ? "save-dialog:" : "open-dialog:") + title + ":" + start);
    if (FileAnswers.empty())
        return std::nullopt;
    auto answer = FileAnswers.front();
    FileAnswers.pop_front();
    return answer;
}

std::optional<std::vector<std::string>> ScriptedDesktop::FileMultiDialog(const std::string& title,
                                                                         const std::string& start)
{
    Log.push_back("multi-dialog:" + title + ":" + start);
    if (MultiFileAnswers.empty())
        return std::nullopt;
    auto answer = MultiFileAnswers.front();
    MultiFileAnswers.pop_front();
    return answer;
}

void ScriptedDesktop::SetClipboardText(const std::string& text)
{
    Clipboard = text;
    HasClipboardText = true;
}

void ScriptedDesktop::Tone(int hz, int ms) { Tones.push_back({hz, ms}); }

bool ScriptedDesktop::RunProgram(const ProgramRun& run, bool)
{
    Runs.push_back(run);
    return RunSucceeds;
}

std::optional<std::vector<uint8_t>> ScriptedDesktop::ProfileRead(const std::string& app,
                                                                 const std::string& key)
{
    auto it = Profile.find(app + "/" + key);
    if (it == Profile.end())
        return std::nullopt;
    return it->second;
}

void ScriptedDesktop::ProfileWrite(const std::string& app, const std::string& key,
                                   const std::vector<uint8_t>& value)
{
    Profile[app + "/" + key] = value;
}

bool ScriptedDesktop::RunSettingsNotebook(int page)
{
    Log.push_back("notebook:" + std::to_string(page));
    if (NotebookAnswers.empty())
        return false;
    bool answer = NotebookAnswers.front();
    NotebookAnswers.pop_front();
    if (OnNotebook)
        OnNotebook();
    return answer;
}

void ScriptedDesktop::ShowHelpPanel(int id) { HelpPanels.push_back(id); }

bool ScriptedDesktop::MenuItemEnabled(int id)
{
    auto it = MenuItems.find(id);
    return it != MenuItems.end() && it->second;
}

} // namespace yax::test
