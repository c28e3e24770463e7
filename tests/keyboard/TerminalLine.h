// The program's terminal on a real line for the keyboard, clipboard and terminal
// window tests: default options, the port driver on the slave side of a
// pseudo-terminal (the test holds the master side as the host), the capture buffer and
// the program's terminal started. The test installs its own desktop first.
#pragma once

#include "tests/serial/PtyPeer.h"
#include "tests/support/TempDir.h"

#include <string>

namespace yax::test {

class TerminalLine {
public:
    TerminalLine(int rows = 24, int columns = 80);
    ~TerminalLine();
    TerminalLine(const TerminalLine&) = delete;
    TerminalLine& operator=(const TerminalLine&) = delete;

    bool Opened() const { return m_opened; }

    // What the program sent to the host: waits for at least expected bytes, then for
    // more until the line stays quiet for quietMs.
    std::string Sent(std::size_t expected = 0, int quietMs = 60);
    // The host sends bytes; they are received and shown as the main window's receive
    // poll would do it.
    void HostSends(const std::string& bytes);

    PtyPeer Peer;

private:
    TempDir m_lockDir;
    bool m_opened = false;
};

} // namespace yax::test
