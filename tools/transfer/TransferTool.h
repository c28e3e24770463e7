// yax-transfer: the transfer drivers and engines from the command line, for people who
// script transfers without the window and for the benchmarks.
//
//   yax-transfer send|receive --protocol NAME --device PATH [--rate N] [--dir DIR]
//                [--exists ask|rename|resume|skip|overwrite] [--verbose] [FILE...]
//
// Progress goes to the error stream. Exit status: 0 every file went, 1 some failed
// (or the line could not be used), 2 bad arguments.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace yax {

// Runs the tool with the arguments after the program name. A desktop must be
// installed (the program installs ConsoleDesktop).
int RunTransferTool(const std::vector<std::string>& args, std::FILE* err);

std::string TransferToolUsage();

} // namespace yax
