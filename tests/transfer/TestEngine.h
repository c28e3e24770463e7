// A small protocol for exercising the transfer frame before and beside the real
// engines: stop-and-wait frames over the line layer. The receiving side opens with
// 'R'. Frames: 'F' file information (name, zero, decimal size, zero), answered by 'S'
// (skip) or 'P' and ten digits (the position to start at); 'D' data, answered by 'A'
// (or 'N': send again); 'E' end of file and 'Z' end of batch, answered by 'A'. Every
// frame is type, two length bytes (high first), payload, sum of the payload modulo
// 256. Two CANs in a row cancel.
//
// TestEngine registers the core side as the engine "test" (invocations "st"/"rt");
// TestPeer is the other end, driven by a test over the master side of a pty.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace yax::test {

void RegisterTestEngine();
void UnregisterTestEngine();

// The peer's end of the protocol over a descriptor.
struct PeerFile {
    std::string Name;        // as sent / as received
    std::string Data;
    bool Skipped = false;
    long StartedAt = 0;      // the position the receiver asked for
};

struct PeerResult {
    bool Ok = false;
    bool Cancelled = false;  // two CANs arrived
    std::vector<PeerFile> Files;
    std::string Error;
};

class TestPeer {
public:
    explicit TestPeer(int fd) : m_fd(fd) {}

    // Receives a batch. skip(name) decides per file; resumeAt(name) the start position.
    PeerResult Receive(std::function<bool(const std::string&)> skip = nullptr,
                       std::function<long(const std::string&)> resumeAt = nullptr);
    // Sends a batch of (name, data). Every data frame waits delayMs before going out.
    PeerResult Send(const std::vector<PeerFile>& files, int delayMs = 0);

private:
    int Get(int ms);
    bool Put(const std::string& bytes);
    bool Frame(char type, const std::string& payload);
    // Reads a frame; type 0 on time-out, 'X' on cancel.
    char ReadFrame(std::string& payload, int ms);
    // Whether the last bytes read were the cancel sequence (10 CAN, 10 BS): a cancel
    // in the middle of a frame is read as its data first.
    bool CancelSeen() const;
    int m_fd;
    int m_cans = 0;
    std::string m_tail;
};

} // namespace yax::test
