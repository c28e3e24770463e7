// Private temporary files for handing the capture to another program (editor, print
// spooler).
#pragma once

#include <string>

namespace yax {

// Creates a new empty file that only the user may read or write, in $TMPDIR (else
// /tmp), with the given name ending; returns its path, or "" when none could be made.
std::string MakeTempFile(const std::string& suffix);

} // namespace yax
