// Saving a file so that it is never lost half-written: the new content goes to a
// temporary file in the same folder, is flushed to the disk and then renamed over the
// old file. A failure at any point leaves the old file as it was.
#pragma once

#include <cstddef>
#include <string>

namespace yax {

// Writes size bytes to path. ownerOnly creates the file readable by its owner alone
// (it holds a secret); otherwise an existing file keeps its permissions and a new one
// gets the usual ones. A symbolic link is followed: its target is replaced. Returns an
// empty text on success, else the file and the system's reason.
std::string SaveFileAtomically(const std::string& path, const void* data, std::size_t size, bool ownerOnly);

} // namespace yax
