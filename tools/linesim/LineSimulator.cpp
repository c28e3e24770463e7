#include "tools/linesim/LineSimulator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace yax {

namespace {

using Clock = std::chrono::steady_clock;

// What the line holds for the sending side before it leaves data in the kernel.
constexpr std::size_t kQueueLimit = 4096;
// While bytes are on their way the simulator wakes at most this often and delivers all
// that has come due: about the latency of a serial port's receive buffer and driver.
constexpr long long kStepUs = 1000;
// With nothing on the line it still looks at the stop flag this often.
constexpr int kIdleMs = 10;

// Nanoseconds the line needs for n bytes of 10 bits.
long long LineNs(long long n, long baud)
{
    return static_cast<long long>(static_cast<double>(n) * 1e10 / static_cast<double>(baud));
}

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

void LineSimulator::Pump(int from, Clock::time_point now)
{
    Direction& dir = m_dir[from];
    const int src = m_source[from];
    const int dst = m_side[1 - from].Master;

    // Take what the sending side wrote as a serial driver would, into a buffer of its
    // own; the rest waits in the kernel. Bytes that find the line idle start now: the
    // line cannot have sent them before they were written.
    const bool idle = dir.Queue.empty();
    if (dir.Queue.size() < kQueueLimit && !dir.SourceClosed) {
        uint8_t buf[4096];
        const ssize_t n = ::read(src, buf, std::min(sizeof buf, kQueueLimit - dir.Queue.size()));
        if (n > 0)
            dir.Queue.insert(dir.Queue.end(), buf, buf + n);
        else if (n == 0)
            dir.SourceClosed = true;  // a peer's output pipe after the program ended
    }
    if (idle && dir.LineFree < now)
        dir.LineFree = now;
    // The line carries what the clock allows since it was last free, with the faults
    // on the way; a late wake-up finds more due, not less.
    std::size_t take = dir.Queue.size();
    if (dir.Faults.Baud > 0) {
        const double due = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                   now - dir.LineFree).count()) *
                           static_cast<double>(dir.Faults.Baud) / 1e10;
        take = due <= 0 ? 0 : std::min(take, static_cast<std::size_t>(due));
        dir.LineFree += std::chrono::nanoseconds(LineNs(static_cast<long long>(take), dir.Faults.Baud));
    }
    for (std::size_t i = 0; i < take; ++i) {
        uint8_t b = dir.Queue.front();
        dir.Queue.pop_front();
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

long long LineSimulator::NextDueUs(int from, Clock::time_point now) const
{
    const Direction& dir = m_dir[from];
    if (dir.Queue.empty())
        return -1;
    if (dir.Faults.Baud <= 0)
        return 0;
    const auto next = dir.LineFree + std::chrono::nanoseconds(LineNs(1, dir.Faults.Baud));
    return std::max<long long>(std::chrono::duration_cast<std::chrono::microseconds>(next - now).count(), 0);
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
    while (!m_stop) {
        for (int i = 0; i < 2; ++i) {
            if (m_source[i] != m_side[i].Master) {
                // This side's line output is not used; keep it from filling up.
                uint8_t sink[256];
                while (::read(m_side[i].Master, sink, sizeof sink) > 0) {
                }
            }
        }
        // A full queue waits for the line, not for more input (which would wake the
        // poll at once, again and again); bytes the receiver has not taken wait for
        // room on its side.
        pollfd p[4];
        nfds_t count = 0;
        long long waitUs = kIdleMs * 1000LL;
        const auto before = Clock::now();
        for (int i = 0; i < 2; ++i) {
            if (m_dir[i].Queue.size() < kQueueLimit && !m_dir[i].SourceClosed)
                p[count++] = {m_source[i], POLLIN, 0};
            if (!m_dir[i].Pending.empty())
                p[count++] = {m_side[1 - i].Master, POLLOUT, 0};
            const long long due = NextDueUs(i, before);
            if (due >= 0)
                waitUs = std::min(waitUs, std::max(due, due == 0 ? 0LL : kStepUs));
        }
        const timespec wait{static_cast<time_t>(waitUs / 1000000), static_cast<long>(waitUs % 1000000) * 1000};
        ::ppoll(p, count, &wait, nullptr);
        const auto now = Clock::now();
        Pump(0, now);
        Pump(1, now);
    }
}

} // namespace yax
