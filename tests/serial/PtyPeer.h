// The other end of a pseudo-terminal for the port driver's tests: the test holds the
// master side and talks to the driver, which opens the slave by its path.
#pragma once

#include <cstdint>
#include <string>

namespace yax::test {

struct LineView {
    uint32_t Speed = 0;       // output rate in bit/s
    bool ParityOdd = false, ParityStick = false;  // a pty drops data bits and PARENB
    bool TwoStopBits = false;
    bool RtsCts = false;
    bool XonXoff = false;
    bool Raw = false;         // no canonical mode, echo, signals or output processing
    bool ReadsReturnAtOnce = false;  // VMIN 0, VTIME 0
    uint32_t CFlag = 0, LFlag = 0, IFlag = 0, OFlag = 0;
};

class PtyPeer {
public:
    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    const std::string& SlavePath() const { return m_slavePath; }
    int MasterFd() const { return m_master; }

    // Sends bytes to the driver's side.
    void Send(const std::string& bytes);
    // Reads what the driver wrote until n bytes came or nothing came for timeoutMs.
    std::string Receive(std::size_t n, int timeoutMs = 2000);

    // The slave's settings as the driver left them.
    LineView Line() const;
    // Sets the slave to a rate and the cooked defaults of a fresh terminal.
    void SetCooked(uint32_t speed);

private:
    int m_master = -1;
    int m_observer = -1;  // keeps the slave's settings alive across the driver's close
    std::string m_slavePath;
};

} // namespace yax::test
