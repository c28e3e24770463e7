// Test plug-in libraries put where a test wants them, under the names it wants, and
// their control records reached before the host loads them.
#pragma once

#include "tests/plugins/TestPlugIn.h"

#include <string>
#include <vector>

namespace yax::test {

// The built test library: "PIPTEST" or "PIPNO_pipCleanup" and so on.
std::string TestLibrary(const std::string& built);

// Copies a built library to dir/name (each copy is a library of its own when loaded).
std::string InstallLibrary(const std::string& built, const std::string& dir, const std::string& name);

// Holds a library open so that its control record can be set before the host loads
// it and read after the host let it go; all are closed when the holder ends.
class ControlHolder {
public:
    ~ControlHolder();
    PipTestControl* Open(const std::string& path);

private:
    std::vector<void*> m_handles;
};

// The control record of a loaded slot's library.
PipTestControl* ControlOf(int slot);

} // namespace yax::test
