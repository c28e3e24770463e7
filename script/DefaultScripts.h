// The scripts that come with the program, written into its SCRIPT directory when they
// are missing there (a user's own version is never replaced).
#pragma once

#include <string>

namespace yax {

// Writes the missing default scripts into dir; returns each file it could not write
// with the system's reason, "" when all is well.
std::string InstallDefaultScripts(const std::string& dir);

} // namespace yax
