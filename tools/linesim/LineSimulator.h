// A serial line between two programs, made of two pseudo-terminals: each program
// opens one slave as its line; the simulator carries the bytes between the masters,
// throttled to a bit rate (10 bits a byte, as 8N1), and can flip bits and drop bytes
// to model a noisy line. What a program writes is queued in front of the line as in a
// serial driver's buffer (4 KB), the rest waits in the kernel's pseudo-terminal queue.
// A byte arrives one byte time after the line is free to send it, as on a wire: the
// pace follows the clock, so a late wake-up of the simulator delivers everything that
// has come due in one write instead of slowing the line down.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace yax {

struct LineFaults {
    long Baud = 0;          // bit/s, 0 = as fast as the programs go
    long FlipEvery = 0;     // mean bytes between single-bit flips, 0 = none
    long DropEvery = 0;     // mean bytes between dropped bytes, 0 = none
};

class LineSimulator {
public:
    // Faults of the direction from A to B and from B to A; `seed` makes a run repeatable.
    LineSimulator(const LineFaults& aToB, const LineFaults& bToA, unsigned seed = 1);
    ~LineSimulator();
    LineSimulator(const LineSimulator&) = delete;
    LineSimulator& operator=(const LineSimulator&) = delete;

    // False when the pseudo-terminals could not be made; Error() says why.
    bool Ok() const { return m_ok; }
    const std::string& Error() const { return m_error; }
    const std::string& PathA() const { return m_side[0].SlavePath; }
    const std::string& PathB() const { return m_side[1].SlavePath; }

    // A pipe whose write end the program on a side (0 = A, 1 = B) uses as its output instead of the line.
    // A program that flushes its terminal's output after the last bytes (as lrzsz does
    // on exit) would otherwise lose what the line has not taken yet: a pseudo-terminal
    // does not wait for the line to drain as a real port does. Returns the write end
    // (the caller closes it), -1 on failure. Call before anything flows.
    int PeerOutputPipe(int side = 1);

    // Bytes carried, flipped and dropped from side i (0 = A) to the other.
    long long Carried(int from) const { return m_dir[from].Carried.load(); }
    long long Flipped(int from) const { return m_dir[from].Flipped.load(); }
    long long Dropped(int from) const { return m_dir[from].Dropped.load(); }

private:
    struct Side {
        int Master = -1;
        int Slave = -1;  // held open so the line never hangs up between programs
        std::string SlavePath;
    };
    struct Direction {
        LineFaults Faults;
        std::deque<uint8_t> Queue;     // taken from the sending side, not yet on the line
        std::vector<uint8_t> Pending;  // through the line, not yet taken by the receiver
        // When the line has finished sending what it carried so far; only moves forward.
        std::chrono::steady_clock::time_point LineFree{};
        bool SourceClosed = false;     // the sending side's pipe reached its end
        long NextFlip = 0;
        long NextDrop = 0;
        std::atomic<long long> Carried{0}, Flipped{0}, Dropped{0};
    };

    void Run();
    void Pump(int from, std::chrono::steady_clock::time_point now);
    // How long the line of a direction needs until its next byte arrives; -1 when it
    // has nothing to send.
    long long NextDueUs(int from, std::chrono::steady_clock::time_point now) const;
    long Gap(long mean);

    Side m_side[2];
    int m_source[2] = {-1, -1};  // where each direction reads from
    int m_pipeRead[2] = {-1, -1};
    Direction m_dir[2];
    std::mt19937 m_random;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    bool m_ok = false;
    std::string m_error;
};

} // namespace yax
