#include "tools/linesim/LineSimulator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace yax {

namespace {

using Clock = std::chrono::steady_clock;

// Unused line time is kept for at most 20 ms, so that a late wake-up of this thread
// does not slow the line down, nor does a pause let a burst through.
constexpr long long kBurstUs = 20000;
// What the line holds for the sending side before it leaves data in the kernel.
constexpr std::size_t kQueueLimit = 4096;

} // namespace

LineSimulator::LineSimulator(const LineFaults& aToB, const LineFaults& bToA, unsigned seed) : m_random(seed)
{
    m_dir[0].Faults = aToB;
    m_dir[1].Faults = bToA;
    for (auto& side : m_side) {
        char name[256];
        termios raw{};
        cfmakeraw(&raw);
        if (::openpty(&side.Master, &side.Slave, name, &raw, nullptr) != 0) {
            m_error = std::string("openpty: ") + std::strerror(errno);
            return;
        }
        side.SlavePath = name;
        ::fcntl(side.Master, F_SETFL, ::fcntl(side.Master, F_GETFL) | O_NONBLOCK);
        ::fcntl(side.Master, F_SETFD, FD_CLOEXEC);
        ::fcntl(side.Slave, F_SETFD, FD_CLOEXEC);
    }
    for (auto& dir : m_dir) {
        dir.NextFlip = Gap(dir.Faults.FlipEvery);
        dir.NextDrop = Gap(dir.Faults.DropEvery);
    }
    m_source[0] = m_side[0].Master;
    m_source[1] = m_side[1].Master;
    m_ok = true;
    m_thread = std::thread([this] { Run(); });
}

LineSimulator::~LineSimulator()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : m_pipeRead)
        if (fd >= 0)
            ::close(fd);
    for (auto& side : m_side) {
        if (side.Master >= 0)
            ::close(side.Master);
        if (side.Slave >= 0)
            ::close(side.Slave);
    }
}

long LineSimulator::Gap(long mean)
{
    if (mean <= 0)
        return -1;
    std::uniform_int_distribution<long> d(mean / 2 + 1, mean + mean / 2);
    return d(m_random);
}

void LineSimulator::Pump(int from, long long elapsedUs)
{
    Direction& dir = m_dir[from];
    const int src = m_source[from];
    const int dst = m_side[1 - from].Master;

    // Take what the sending side wrote as a serial driver would, into a buffer of its
    // own; the rest waits in the kernel.
    if (dir.Queue.size() < kQueueLimit) {
        uint8_t buf[4096];
        const ssize_t n = ::read(src, buf, sizeof buf);
        if (n > 0)
            dir.Queue.insert(dir.Queue.end(), buf, buf + n);
    }
    if (dir.Faults.Baud > 0) {
        const double cap = std::max(kBurstUs * dir.Faults.Baud / 1e7, 16.0);
        dir.Budget = std::min(dir.Budget + static_cast<double>(elapsedUs) * dir.Faults.Baud / 1e7, cap);
    } else {
        dir.Budget = 1 << 16;
    }
    // The line carries what its rate allows, with the faults on the way.
    const std::size_t take = std::min<std::size_t>(dir.Queue.size(), static_cast<std::size_t>(dir.Budget));
    for (std::size_t i = 0; i < take; ++i) {
        uint8_t b = dir.Queue.front();
        dir.Queue.pop_front();
        dir.Budget -= 1;
        ++dir.Carried;
        if (dir.NextDrop > 0 && --dir.NextDrop == 0) {
            dir.NextDrop = Gap(dir.Faults.DropEvery);
            ++dir.Dropped;
            continue;
        }
        if (dir.NextFlip > 0 && --dir.NextFlip == 0) {
            dir.NextFlip = Gap(dir.Faults.FlipEvery);
            b ^= static_cast<uint8_t>(1u << std::uniform_int_distribution<int>(0, 7)(m_random));
            ++dir.Flipped;
        }
        dir.Pending.push_back(b);
    }
    if (!dir.Pending.empty()) {
        const ssize_t w = ::write(dst, dir.Pending.data(), dir.Pending.size());
        if (w > 0)
            dir.Pending.erase(dir.Pending.begin(), dir.Pending.begin() + w);
    }
}

int LineSimulator::PeerOutputPipe(int side)
{
    int fds[2];
    if (side < 0 || side > 1 || ::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    m_pipeRead[side] = fds[0];
    m_source[side] = fds[0];
    return fds[1];
}

void LineSimulator::Run()
{
    auto last = Clock::now();
    while (!m_stop) {
        pollfd p[3] = {{m_source[0], POLLIN, 0}, {m_source[1], POLLIN, 0}, {-1, 0, 0}};
        for (int i = 0; i < 2; ++i) {
            if (m_source[i] != m_side[i].Master) {
                // This side's line output is not used; keep it from filling up.
                uint8_t sink[256];
                while (::read(m_side[i].Master, sink, sizeof sink) > 0) {
                }
            }
        }
        for (int i = 0; i < 2; ++i)
            if (!m_dir[i].Pending.empty())
                p[2].fd = m_side[1 - i].Master, p[2].events = POLLOUT;
        ::poll(p, 3, 1);
        const auto now = Clock::now();
        const long long us = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
        last = now;
        Pump(0, us);
        Pump(1, us);
    }
}

} // namespace yax
