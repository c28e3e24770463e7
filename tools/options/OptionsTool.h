// The options tool: shows an options file's fields by name and value, sets fields, and
// loads a file (with the upgrades of older versions) to save it again in the current
// format. It runs the program's own loader and writer without a window.
#pragma once

#include <string>
#include <vector>

namespace yax {

// Runs the tool with its arguments (without the program name); output and errors go to
// out and err. Returns the process exit code.
int RunOptionsTool(const std::vector<std::string>& args, std::string& out, std::string& err);

} // namespace yax
