// A real plug-in host for tests: the scripted desktop installed, the real port driver
// open on a pseudo-terminal whose master side the test holds (Peer), a terminal on a
// memory client (what showChar/showText write is on its screen), private lock and tap
// directories, and the host record filled. One rig at a time per process.
#pragma once

#include "plugins/PipAbi.h"
#include "terminal/MemoryClient.h"
#include "terminal/ReceiveDispatch.h"
#include "terminal/Terminal.h"
#include "tests/serial/PtyPeer.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <string>

namespace yax::test {

class PipHostRig {
public:
    PipHostRig();
    ~PipHostRig();
    PipHostRig(const PipHostRig&) = delete;
    PipHostRig& operator=(const PipHostRig&) = delete;

    // Whether the port opened; tests ASSERT_TRUE(rig.Opened()) first.
    bool Opened() const { return m_opened; }
    // Refills Host from the current options (as the host does before every call).
    void Refill();
    // The terminal screen's rows, each with its trailing blanks removed, joined by '\n'.
    std::string ScreenText() const;
    // A file in the rig's private directory.
    std::string Path(const std::string& name) const { return Dir.Path(name); }

    ScriptedDesktop Desktop;
    PtyPeer Peer;
    TempDir Dir;
    MemoryClient Client;
    std::unique_ptr<Terminal> Term;
    std::unique_ptr<ReceiveDispatch> Receive;
    PipHost Host{};

private:
    bool m_opened = false;
};

} // namespace yax::test
