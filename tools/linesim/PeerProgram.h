// Runs a program (a peer such as the lrzsz tools) on one side of a simulated line: its
// standard input is the side's device, its standard output a pipe into the line (see
// LineSimulator::PeerOutputPipe), its standard error collected.
#pragma once

#include "tools/linesim/LineSimulator.h"

#include <string>
#include <vector>

namespace yax {

class PeerProgram {
public:
    PeerProgram() = default;
    ~PeerProgram();
    PeerProgram(const PeerProgram&) = delete;
    PeerProgram& operator=(const PeerProgram&) = delete;

    // argv[0] is looked up in PATH; the program runs in `dir`. False when it could not start.
    // Without `outputPipe` the program's output goes to the device too (a program that
    // opens the line itself by its path and leaves its standard streams alone).
    bool Start(LineSimulator& line, int side, const std::vector<std::string>& argv, const std::string& dir,
               bool outputPipe = true);
    void Signal(int sig);
    // Waits (killing it after timeoutMs); the exit status, 128 + signal, or -1 when killed.
    int Wait(int timeoutMs);
    const std::string& ErrorOutput() const { return m_stderr; }
    // The program's processor time in seconds, known after Wait.
    double CpuSeconds() const { return m_cpu; }

private:
    void Collect();

    int m_pid = -1;
    int m_err = -1;
    std::string m_stderr;
    double m_cpu = 0;
};

} // namespace yax
