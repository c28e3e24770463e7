// The common ground of the port driver's tests: a recording desktop that also notes the
// lamps at each redraw, a pseudo-terminal peer, a private lock directory, default
// options and an empty capture buffer; and a line with modem-control lines for the
// cases a pseudo-terminal cannot show.
#pragma once

#include "serial/ModemLines.h"
#include "tests/serial/PtyPeer.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace yax::test {

class LampDesktop : public ScriptedDesktop {
public:
    std::vector<uint32_t> Drawn;  // PortStatus at every redraw
    void RedrawLamps() override;
};

// A line whose modem inputs follow a script; records what the driver does to it.
class SimulatedModemLines : public ModemLines {
public:
    int Inputs = 0;               // TIOCM_* input bits
    std::deque<int> InputScript;  // taken one per read before Inputs
    int Outputs = 0;              // TIOCM_DTR / TIOCM_RTS as the driver set them
    int Reads = 0;
    std::vector<std::string> Calls;         // "dtr on", "break on", ...
    std::vector<uint32_t> StatusAtBreak;    // PortStatus when the break began

    std::optional<int> Signals(int fd) override;
    bool SetSignals(int fd, int bits, bool on) override;
    void SetBreak(int fd, bool on) override;
};

class PortTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the peer's line and applies the options; fails the test when it cannot.
    void OpenLine();
    // Waits until the driver can read n bytes (bounded, so a lost byte fails the test).
    void AwaitInput(int n);
    // Reads everything that arrives until nothing waits.
    std::string ReadAll();
    std::string CaptureText() const;
    void UseModemLines();
    // Wait steps of 2 ms instead of 200, for tests that wait through many of them.
    void FastWaits();

    LampDesktop desktop;
    PtyPeer peer;
    TempDir lockDir;
    SimulatedModemLines modem;
};

} // namespace yax::test
