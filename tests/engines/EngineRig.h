// Runs one of our engines on side A of a simulated line and a peer program (the lrzsz
// tools) on side B, in temporary directories, and reports what each side ended with.
#pragma once

#include "tests/support/RandomBytes.h"
#include "tools/linesim/LineSimulator.h"
#include "transfer/engines/DescriptorHost.h"
#include "transfer/engines/EngineBase.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace yax::test {

struct PeerResult {
    int ExitStatus = -1;  // -1 when it had to be killed
    std::string Output;   // its standard error
};

class EngineRig {
public:
    EngineRig(const LineFaults& toPeer, const LineFaults& fromPeer, unsigned seed = 1);
    ~EngineRig();

    std::string OurDir() const { return m_ourDir; }
    std::string PeerDir() const { return m_peerDir; }
    LineSimulator& Line() { return *m_line; }

    // Starts the peer on side B in its directory: argv[0] is looked up in PATH.
    void StartPeer(const std::vector<std::string>& argv);
    void SignalPeer(int sig);
    // Waits for the peer (killing it after timeoutMs).
    PeerResult WaitPeer(int timeoutMs = 60000);

    // Our side: a host on side A; `prepare` may adjust it before the engine runs.
    int Send(const std::string& invocation, const std::string& flags, const std::vector<std::string>& files,
             long baud, const std::function<void(DescriptorHost&)>& prepare = {});
    int Receive(const std::string& invocation, const std::string& flags, const std::string& path, long baud,
                const std::function<void(DescriptorHost&)>& prepare = {});
    const std::vector<std::string>& Messages() const { return m_messages; }
    // The engines' header time-out in tenths (0 = their own), for tests that wait it out.
    int HeaderTimeout = 0;
    std::string MessageText() const;

private:
    int OpenSideA();

    std::unique_ptr<LineSimulator> m_line;
    std::string m_ourDir, m_peerDir;
    int m_peerPid = -1;
    int m_peerErr = -1;
    std::vector<std::string> m_messages;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string Slurp(const std::string& path);

} // namespace yax::test
