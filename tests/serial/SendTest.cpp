// The send side: blocks and single bytes reach the peer, the write trace, the
// over-long write, a line that takes nothing, and the descriptor for a child program.
#include "tests/serial/PortFixture.h"

#include "app/Startup.h"
#include "options/Options.h"
#include "serial/Port.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace yax::test {
namespace {

using SendTest = PortTest;

TEST_F(SendTest, BlockReachesThePeer)
{
    OpenLine();
    // A length of -1 sends up to the terminating NUL, here 7 bytes.
    EXPECT_EQ(PortWrite("hello\r\n", -1), 0);
    EXPECT_EQ(PortWrite("\0\xff", 2), 0);
    // A length of 0 sends nothing, so 7 plus 2 bytes reach the peer.
    EXPECT_EQ(PortWrite("ignored", 0), 0);
    EXPECT_EQ(peer.Receive(9), std::string("hello\r\n\0\xff", 9));
}

TEST_F(SendTest, SingleBytesGoOutInOrder)
{
    OpenLine();
    // Values 0 and 255 go out as single raw bytes.
    for (int ch : {int('a'), int('b'), int('c'), 0x00, 0xFF})
        PortPutByte(ch);
    EXPECT_EQ(peer.Receive(5), std::string("abc\0\xff", 5));
}

struct TraceCase {
    int Flags;
    bool EngineTrace;
    const char* Expected;
};

class WriteTraceTest : public PortTest, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(WriteTraceTest, TracesEveryByteThenTheEnd)
{
    OpenLine();
    // Each traced byte is O plus two hex digits, and every write or single-byte send ends with
    // OXX.
    Startup.DebugFlags = GetParam().Flags;
    TransferTraceActive = GetParam().EngineTrace;
    PortWrite("A\x1b", 2);
    PortPutByte('z');
    EXPECT_EQ(CaptureText(), GetParam().Expected);
    EXPECT_EQ(peer.Receive(3), "A\x1bz");
}

INSTANTIATE_TEST_SUITE_P(Flags, WriteTraceTest,
                         ::testing::Values(TraceCase{0x20, false, "O41 O1B OXX O7A OXX "},
                                           TraceCase{0x20, true, ""},  // the engine traces itself
                                           TraceCase{0x60, true, "O41 O1B OXX O7A OXX "},
                                           TraceCase{0x10 | 0x40, false, ""}, TraceCase{0, false, ""}));

TEST_F(SendTest, OverlongWriteWarnsAndStillGoesOut)
{
    OpenLine();
    Opt.Beep = 1;
    const std::string big(70000, 'x');
    std::string got;
    // The peer is drained on another thread, because 70000 bytes do not fit in the pty buffer and
    // an unread line would make the write time out.
    std::thread reader([&] { got = peer.Receive(big.size(), 5000); });
    EXPECT_EQ(PortWrite(big.data(), static_cast<int>(big.size())), 0);
    reader.join();
    EXPECT_EQ(got.size(), big.size());
    // The popup names the limit, 5000, and Beep 1 gives one 550 Hz tone, yet all the bytes are
    // still sent.
    EXPECT_TRUE(desktop.Logged("popup:Internal error: io_serputs too long:5000"));
    ASSERT_EQ(desktop.Tones.size(), 1u);
    EXPECT_EQ(desktop.Tones[0].Hz, 550);
}

TEST_F(SendTest, LineThatTakesNothingTimesOut)
{
    OpenLine();
    const std::string block(8192, 'y');
    int result = 0;
    // Up to 256 × 8192 bytes, 2 MiB, far more than a pty holds; the loop stops at the first
    // nonzero result.
    for (int i = 0; i < 256 && result == 0; ++i)  // the peer never reads
        result = PortWrite(block.data(), static_cast<int>(block.size()));
    EXPECT_EQ(result, ETIMEDOUT);
}

TEST_F(SendTest, WithoutAPortNothingIsWritten)
{
    // The write trace is on, but without a port no trace is written and the lamps stay at 0.
    Startup.DebugFlags = 0x20;
    EXPECT_EQ(PortWrite("abc", 3), ENODEV);
    PortPutByte('x');
    EXPECT_EQ(CaptureText(), "");
    EXPECT_EQ(PortStatus, 0u);
}

TEST_F(SendTest, ChildDescriptorIsASecondBlockingHandleOfTheLine)
{
    OpenLine();
    const int fd = PortChildFd();
    ASSERT_GE(fd, 0);
    // The child's handle is blocking and survives exec, while the driver's own handle stays
    // non-blocking.
    EXPECT_FALSE(fcntl(fd, F_GETFL) & O_NONBLOCK);
    EXPECT_FALSE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    EXPECT_TRUE(fcntl(PortFd(), F_GETFL) & O_NONBLOCK);
    EXPECT_EQ(write(fd, "sz", 2), 2);
    EXPECT_EQ(peer.Receive(2), "sz");
    close(fd);
    EXPECT_EQ(PortWrite("ok", 2), 0);  // the driver's own handle still works
    EXPECT_EQ(peer.Receive(2), "ok");
}

} // namespace
} // namespace yax::test
