// Device names as the user writes them, and the search for a serial device when none
// is named.
#pragma once

#include <string>
#include <vector>

namespace yax {

// Where device names without a directory live, and where the search looks ("/dev").
extern std::string DeviceDirectory;

// "COMn" (any case, digits after it) is the n-th on-board port, ttyS(n-1); a name with
// a "/" is a path as it stands; any other name is taken below DeviceDirectory.
std::string DevicePath(const std::string& name);

struct SearchCandidate {
    std::string Path;
    bool NeedsUart = false;  // an on-board port name that exists whether or not a UART does
};

// The devices the search tries, in order: USB serial adapters (ttyUSB*), USB modems
// and CDC-ACM adapters (ttyACM*), each by number, then ttyS0 to ttyS3.
std::vector<SearchCandidate> SearchCandidates();

} // namespace yax
