// The lines that explain why a device could not be opened, shown below the first line
// of the failure box.
#pragma once

#include <string>

namespace yax {

struct ProbeResult;

// "/dev/ttyUSB0: Permission denied" and, for a device of a group, the hint to join
// it; "/dev/ttyUSB0 is in use by process 1234 (lock file ...)"; and so on.
std::string OpenFailureText(const std::string& path, const ProbeResult& result);

// Whether the failure only says that an on-board port name has no UART behind it.
bool NoUartBehind(int error);

} // namespace yax
