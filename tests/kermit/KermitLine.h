// A Kermit transfer between the plug-in, running on the real host services over the
// port driver, and C-Kermit, over a simulated line (with faults on demand).
#pragma once

#include "plugins/kermit/KermitPlugin.h"
#include "tests/kermit/CKermitPeer.h"
#include "tests/plugins/PipHostRig.h"
#include "tools/linesim/LineSimulator.h"

#include <string>
#include <vector>

namespace yax::test {

// A line at 115200 bit/s, with a bit flipped and a byte dropped every so many bytes
// on average (0 = never).
LineFaults Line115200(long flipEvery = 0, long dropEvery = 0);

class KermitLine {
public:
    explicit KermitLine(const LineFaults& toPeer = Line115200(), const LineFaults& fromPeer = Line115200(),
                        unsigned seed = 1);
    ~KermitLine();
    // False when the line or the port could not be set up; Why() says what.
    bool Ready() const { return m_ready; }
    const std::string& Why() const { return m_why; }

    kermit::KermitSettings& Settings() { return *kermit::SettingsOf(&Self); }
    // Our files go out from and come into the rig's upload and download directories.
    std::string Upload(const std::string& name) const { return Rig.Path("ul/" + name); }
    std::string Download(const std::string& name) const { return Rig.Path("dl/" + name); }
    std::string PeerFile(const std::string& name) const { return PeerDir.Path(name); }

    bool StartPeer(const std::vector<std::string>& args);
    int WaitPeer(int timeoutMs = 60000) { return Peer.Wait(timeoutMs); }

    int Send(const std::vector<std::string>& paths);
    int Receive(const char* getName = nullptr);
    int ServerCommand(char command);

    PipHostRig Rig;
    LineSimulator Line;
    TempDir PeerDir;
    CKermitPeer Peer;
    PipDescriptor Self{};

private:
    bool m_ready = false;
    std::string m_why;
};

} // namespace yax::test
