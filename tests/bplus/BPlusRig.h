// B+ sessions for tests: the program's plug-in host (the real host record over the
// port driver on a pseudo-terminal) with the B+ host simulator (yax-bplus-host) on the
// other end of the line.
//
// Run() drives the plug-in's core entry points itself (watching the received bytes for
// ENQ and DLE 'B'), so that a test can look into the protocol engine; RunDispatch()
// instead feeds the received bytes through the program's receive dispatch, whose
// automatic start runs a plug-in library loaded into the host's table.
#pragma once

#include "plugins/PipAbi.h"
#include "tests/plugins/PipHostRig.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <string>
#include <vector>

namespace yax::test {

struct SimResult {
    int ExitStatus = -1; // -1: it had to be killed
    std::string Output;  // its report (standard error)
};

class BPlusRig {
public:
    BPlusRig();

    SimResult Run(const std::vector<std::string>& args, int timeoutMs = 60000);
    SimResult RunDispatch(const std::vector<std::string>& args, int timeoutMs = 60000);

    PipHostRig Pip;
    PipDescriptor Self{};
    std::string TerminalText;     // bytes received outside the plug-in (Run)
    int Starts = 0;               // entry points started by triggers (Run)
    int MaxStarts = 2;            // later triggers are left as text (a test's session is over)
    std::string DownloadDir() const { return Pip.Path("dl"); }
    std::string UploadDir() const { return Pip.Path("ul"); }
    std::string SimDir() const { return m_sim.Path(); }
    void SetProfileSettings(int timeout, int attempts, int disableEnq, int disableMessage);

private:
    // Starts the simulator on the line's other end; calls `step` until it ends.
    SimResult RunWith(const std::vector<std::string>& args, int timeoutMs, const std::function<void()>& step);
    TempDir m_sim;
};

} // namespace yax::test
