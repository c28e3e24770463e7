// The ZMODEM-first receive ("rz") against a sender that knows only YMODEM: lrzsz's own
// YMODEM sender switches to ZMODEM when it sees a ZRINIT, so the sender here is one of
// the old kind, written out in the test: it waits for the receiver's "C" and takes
// everything else (the five ZRINIT headers) as noise.
#include "tests/engines/EngineRig.h"
#include "transfer/engines/XmodemBlocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace yax::test {
namespace {

using Clock = std::chrono::steady_clock;

class OldYmodemSender {
public:
    explicit OldYmodemSender(const std::string& device)
        : m_fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        termios t{};
        ::tcgetattr(m_fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(m_fd, TCSANOW, &t);
    }
    ~OldYmodemSender() { ::close(m_fd); }

    // Sends one file as a YMODEM batch; a description of what went wrong, or "".
    std::string Send(const std::string& name, const std::string& data)
    {
        if (!WaitFor('C', 30000))
            return "no C from the receiver";
        int infoLength = 0;
        bool forceLong = false;
        const auto zero = BuildBlockZero(name, static_cast<long>(data.size()), 1, static_cast<long>(data.size()),
                                         &infoLength, &forceLong);
        if (!Block(zero.data(), kXmodemShortBlock, 0) || !WaitFor('C', 10000))
            return "block 0 not taken";
        int number = 1;
        for (std::size_t at = 0; at < data.size(); at += kXmodemLongBlock, ++number) {
            uint8_t buf[kXmodemLongBlock];
            const int got = static_cast<int>(std::min<std::size_t>(kXmodemLongBlock, data.size() - at));
            std::copy(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at) + got, buf);
            PadBlock(buf, got, kXmodemLongBlock);
            if (!Block(buf, kXmodemLongBlock, number))
                return "block " + std::to_string(number) + " not taken";
        }
        bool ended = false;
        for (int tries = 0; tries < 5 && !ended; ++tries) {
            ended = Put(0x04) && WaitFor(0x06, 3000);
        }
        if (!ended || !WaitFor('C', 10000))
            return "end of file not taken";
        const uint8_t empty[kXmodemShortBlock] = {};
        return Block(empty, kXmodemShortBlock, 0) ? "" : "end of batch not taken";
    }

private:
    bool Block(const uint8_t* data, int length, int number)
    {
        const auto block = BuildXmodemBlock(data, length, number, true);
        for (int tries = 0; tries < 5; ++tries) {
            if (::write(m_fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
                return false;
            if (WaitFor(0x06, 5000))
                return true;
        }
        return false;
    }

    bool Put(uint8_t c) { return ::write(m_fd, &c, 1) == 1; }

    // Reads until the wanted byte comes (true) or the time is up.
    bool WaitFor(uint8_t wanted, int ms)
    {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            uint8_t c;
            if (::read(m_fd, &c, 1) == 1 && c == wanted)
                return true;
        }
        return false;
    }

    int m_fd;
};

TEST(YmodemFallback, ZmodemFirstReceiveTakesAYmodemOnlySender)
{
    LineFaults line;
    line.Baud = 115200;
    EngineRig rig(line, line);
    // Five ZRINIT tries with the header wait shortened from 10 s to 1 s.
    rig.HeaderTimeout = 10;
    const std::string data = RandomBytes(5000, 31);
    std::string problem = "not run";
    std::thread sender([&] { problem = OldYmodemSender(rig.Line().PathB()).Send("old.bin", data); });
    const auto start = Clock::now();
    const int rc = rig.Receive("rz", "-b", rig.OurDir(), line.Baud);
    const auto took = Clock::now() - start;
    sender.join();
    EXPECT_EQ(rc, 0) << rig.MessageText();
    EXPECT_EQ(problem, "");
    EXPECT_EQ(Slurp(rig.OurDir() + "/old.bin"), data);
    // The receiver gave ZMODEM its five tries before asking for YMODEM.
    EXPECT_GE(took, std::chrono::seconds(4));
}

} // namespace
} // namespace yax::test
