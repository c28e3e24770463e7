#include "app/ProgramRuns.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace yax {

ProgramRun ShellRun(const std::string& shellOption, const std::string& title)
{
    std::string upper;
    for (char c : shellOption)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ProgramRun run;
    run.Title = title;
    run.InTerminal = true;
    if (upper.empty() || upper == "CMD.EXE") {
        const char* shell = std::getenv("SHELL");
        run.Program = shell && *shell ? shell : "/bin/sh";
        return run;
    }
    // The option may carry arguments after the program, separated by blanks.
    std::istringstream words(shellOption);
    words >> run.Program;
    for (std::string w; words >> w;)
        run.Args.push_back(w);
    return run;
}

} // namespace yax
