// The local name of a received file: the name the remote sent, without any drive or
// directory, below the download directory. Names that could reach outside it or open
// a device are refused.
#pragma once

#include <string>

namespace yax::kermit {

// The last part of a remote name (after '/', '\' or ':'), or "" when that part is
// empty, "." or "..", holds control characters, or is a device name (CON, PRN, AUX,
// NUL, CLOCK$, COMn, LPTn, with or without an extension).
std::string ReceivedBaseName(const std::string& remote);

// directory + separator (unless it ends in one) + name; an empty directory is the
// current one.
std::string JoinDownloadPath(const std::string& directory, const std::string& name);

// The name cut to 8 characters and its extension (with the dot) to 4, for file
// systems that refuse a longer name.
std::string ShortName(const std::string& name);

} // namespace yax::kermit
