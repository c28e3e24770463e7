// Editor and print spooler commands for the options that name them.
#include "app/ExternalPrograms.h"

#include <cstdlib>
#include <sstream>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace yax {

namespace {

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> UsersEditor()
{
    for (const char* var : {"VISUAL", "EDITOR"}) {
        auto words = Words(Environment(var));
        if (!words.empty())
            return words;
    }
    for (const char* candidate : {"editor", "nano"})
        if (ProgramOnPath(candidate))
            return {candidate};
    return {"vi"};
}

} // namespace

bool ProgramOnPath(const std::string& name)
{
    if (name.empty())
        return false;
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0;
    std::istringstream path(Environment("PATH"));
    std::string dir;
    while (std::getline(path, dir, ':')) {
        std::string full = (dir.empty() ? "." : dir) + "/" + name;
        if (access(full.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

ProgramRun EditorRun(const std::string& editorOption, const std::string& file, const std::string& title)
{
    auto words = Words(editorOption);
    if (words.empty() || (words.size() == 1 && strcasecmp(words[0].c_str(), "E.EXE") == 0))
        words = UsersEditor();
    ProgramRun run;
    run.Program = words[0];
    run.Args.assign(words.begin() + 1, words.end());
    if (!file.empty())
        run.Args.push_back(file);
    run.Title = title;
    run.InTerminal = true;
    return run;
}

ProgramRun PrintRun(const std::string& printerOption, const std::string& file)
{
    ProgramRun run;
    run.Program = "lp";
    if (!printerOption.empty() && strcasecmp(printerOption.c_str(), "prn") != 0) {
        // Option and value stay two arguments, so a value cannot pass as an option.
        run.Args.push_back("-d");
        run.Args.push_back(printerOption);
    }
    run.Args.push_back(file);
    return run;
}

ProgramRun ShellRun(const std::string& shellOption, const std::string& title)
{
    ProgramRun run;
    run.Title = title;
    run.InTerminal = true;
    auto words = Words(shellOption);
    if (words.empty() || strcasecmp(words[0].c_str(), "CMD.EXE") == 0) {
        std::string shell = Environment("SHELL");
        run.Program = shell.empty() ? "/bin/sh" : shell;
        return run;
    }
    run.Program = words[0];
    run.Args.assign(words.begin() + 1, words.end());
    return run;
}

} // namespace yax
