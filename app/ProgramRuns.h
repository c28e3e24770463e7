// The command shell the ShellProgram option names, as a run on this desktop.
#pragma once

#include "app/Desktop.h"

#include <string>

namespace yax {

// "CMD.EXE" and an empty option stand for the user's login shell ($SHELL, else
// /bin/sh); other values are the program to run. The shell runs inside the desktop's
// terminal emulator.
ProgramRun ShellRun(const std::string& shellOption, const std::string& title);

} // namespace yax
