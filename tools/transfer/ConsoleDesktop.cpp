// The desktop of a command-line tool.
#include "tools/transfer/ConsoleDesktop.h"

#include "transfer/TransferControl.h"

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace yax {

namespace {

volatile std::sig_atomic_t interrupted = 0;

void Interrupt(int) { interrupted = 1; }

} // namespace

ConsoleDesktop::ConsoleDesktop()
{
    struct sigaction action{};
    action.sa_handler = Interrupt;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    InstallDesktop(this);
}

ConsoleDesktop::~ConsoleDesktop() { InstallDesktop(nullptr); }

void ConsoleDesktop::PumpMessages()
{
    if (interrupted) {
        interrupted = 0;
        TransferCancelPressed();
    }
}

void ConsoleDesktop::MessageBox(BoxKind kind, const std::string&, const std::string& text)
{
    std::fprintf(stderr, "%s%s\n", kind == BoxKind::Error ? "error: " : "", text.c_str());
}

void ConsoleDesktop::StatusPopup(const std::string& text, int) { std::fprintf(stderr, "%s\n", text.c_str()); }

bool ConsoleDesktop::RunProgram(const ProgramRun& run, bool wait)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(run.Program.c_str()));
    for (const std::string& a : run.Args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, run.Program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    if (wait) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    return true;
}

} // namespace yax
