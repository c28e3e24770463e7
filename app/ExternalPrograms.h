// The programs the options name (shell, editor, printer), turned into runs on this
// desktop. Option files keep the names of their original platform: the editor "E.EXE"
// stands for the user's own editor, the shell "CMD.EXE" for the login shell and the
// printer "prn" for the default printer of the print spooler.
#pragma once

#include "app/Desktop.h"

#include <string>

namespace yax {

// The editor command for the EditorProgram option: the option's words, or for "E.EXE"
// and an empty option the user's editor ($VISUAL, else $EDITOR, else the system's
// "editor", "nano" or "vi", whichever is found on PATH first). The editor runs inside
// the desktop's terminal, so terminal editors work too. file is appended when not empty.
ProgramRun EditorRun(const std::string& editorOption, const std::string& file,
                     const std::string& title);

// The print spooler run that prints file on the printer the Printer option names;
// "prn" (any case) and an empty option mean the default printer.
ProgramRun PrintRun(const std::string& printerOption, const std::string& file);

// The command shell for the ShellProgram option: "CMD.EXE" and an empty option stand
// for the user's login shell ($SHELL, else /bin/sh); other values are the program to
// run with its arguments. The shell runs inside the desktop's terminal emulator.
ProgramRun ShellRun(const std::string& shellOption, const std::string& title);

// Whether name is a program found as given or on PATH.
bool ProgramOnPath(const std::string& name);

} // namespace yax
