// The plug-in's core on our real port driver over a pseudo-terminal, with the B+ host
// simulator (yax-bplus-host) on the other end. A small host record stands in for the
// program's: line services from the port driver, files from stdio, the profile in
// memory. The rig plays the terminal: it watches the received bytes for the plug-in's
// triggers (ENQ, DLE 'B') and calls the entry points as the host's automatic start does.
#pragma once

#include "plugins/PipAbi.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <map>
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
    ~BPlusRig();

    // Runs the simulator with these arguments while the rig plays the terminal, until
    // the simulator ends (killed after timeoutMs).
    SimResult Run(const std::vector<std::string>& args, int timeoutMs = 60000);

    PipHost Host{};
    PipDescriptor Self{};
    std::string Shown;            // what the plug-in showed in the terminal window
    std::string TerminalText;     // bytes received outside the plug-in
    int Starts = 0;               // entry points started by triggers
    int MaxStarts = 2;            // later triggers are left as text (a test's session is over)
    std::map<std::string, std::vector<uint8_t>> Profile;
    std::function<void()> OnPump; // called from the message pump service
    std::string DownloadDir() const { return m_down.Path(); }
    std::string UploadDir() const { return m_up.Path(); }
    std::string SimDir() const { return m_sim.Path(); }
    void SetProfileSettings(int timeout, int attempts, int disableEnq, int disableMessage);

private:
    ScriptedDesktop m_desktop;
    TempDir m_lock, m_down, m_up, m_sim;
    int m_master = -1;
    std::string m_slave;
};

std::string RandomData(size_t n, unsigned seed);

} // namespace yax::test
