// The receive side: order of pushed-back and port bytes, the receive buffer, the
// queue count, the waiting read with its message pumping, and the read trace.
#include "tests/serial/PortFixture.h"

#include "app/Startup.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "serial/PortState.h"

#include <string>

namespace yax::test {
namespace {

using ReceiveTest = PortTest;

void Unget(const std::string& bytes)
{
    // Passes the string's size, so embedded NUL bytes are pushed back as well.
    PortUnget(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

std::string Pattern(std::size_t n)
{
    // Gives deterministic bytes: i*7 walks through all byte values and i/251 shifts the cycle; for
    // example i=1 gives 7 and i=251 gives (1757+1)&0xFF = 222.
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

TEST_F(ReceiveTest, BytesArriveInOrderAndThenNothing)
{
    OpenLine();
    // With nothing waiting, the read returns kNoByte at once instead of blocking.
    EXPECT_EQ(PortGetByte(), kNoByte);
    // The length keeps the NUL, and 0xFF comes back as 255, not -1, so it cannot be mistaken for
    // kNoByte.
    peer.Send(std::string("hi\0\xff", 4));
    AwaitInput(4);
    EXPECT_EQ(PortGetByte(), 'h');
    EXPECT_EQ(PortGetByte(), 'i');
    EXPECT_EQ(PortGetByte(), 0x00);
    EXPECT_EQ(PortGetByte(), 0xFF);
    EXPECT_EQ(PortGetByte(), kNoByte);
}

TEST_F(ReceiveTest, PushedBackBytesComeBeforeWaitingPortData)
{
    OpenLine();
    peer.Send("xyz");
    AwaitInput(3);
    // Bytes pushed back after port data has arrived are still delivered before that data.
    Unget("abc");
    EXPECT_EQ(ReadAll(), "abcxyz");
}

TEST_F(ReceiveTest, PushedBackBytesComeBeforeBufferedData)
{
    OpenLine();
    peer.Send("xyz");
    AwaitInput(3);
    // After one read, y and z wait in the driver's buffer instead of the kernel queue.
    ASSERT_EQ(PortGetByte(), 'x');  // y and z now sit in the receive buffer
    Unget("ab");
    EXPECT_EQ(ReadAll(), "abyz");
}

TEST_F(ReceiveTest, PushingBackKeepsBytesThatStillWait)
{
    OpenLine();
    Unget("abc");
    ASSERT_EQ(PortGetByte(), 'a');
    // Each new push-back goes in front of all waiting bytes, so "01" ends up before "a", which
    // ends up before "bc".
    Unget("a");  // a reader that looked ahead one byte and gives it back
    Unget("01");
    EXPECT_EQ(ReadAll(), "01abc");
}

TEST_F(ReceiveTest, PushBackHoldsAtMost128Bytes)
{
    OpenLine();
    const std::string many = Pattern(200);
    // Of 200 bytes only the first 128 are kept.
    Unget(many);
    EXPECT_EQ(PortInCount(), 128);
    EXPECT_EQ(ReadAll(), many.substr(0, 128));
    Unget("tail");
    // The new 127 bytes go in front of "tail", and only its first byte still fits under the 128
    // limit; "ail" is dropped.
    Unget(many.substr(0, 127));
    EXPECT_EQ(ReadAll(), many.substr(0, 127) + "t");
}

TEST_F(ReceiveTest, UngetOfNothingChangesNothing)
{
    OpenLine();
    Unget("q");
    // A null pointer or a zero length is ignored, and the waiting "q" is kept.
    PortUnget(nullptr, 3);
    PortUnget(reinterpret_cast<const uint8_t*>("z"), 0);
    EXPECT_EQ(ReadAll(), "q");
}

TEST_F(ReceiveTest, InCountCountsEverythingAReadWouldDeliver)
{
    OpenLine();
    EXPECT_EQ(PortInCount(), 0);
    EXPECT_FALSE(PortByteReady());
    peer.Send("0123456789");
    AwaitInput(10);
    EXPECT_EQ(PortInCount(), 10);
    PortGetByte();
    PortGetByte();
    PortGetByte();
    // Three of ten bytes were read, so 7 remain, and some of them already sit in the driver's
    // receive buffer.
    EXPECT_EQ(PortInCount(), 7);  // buffered bytes count as well
    EXPECT_TRUE(PortByteReady());
    Unget("ab");
    // 7 waiting plus 2 pushed back gives 9.
    EXPECT_EQ(PortInCount(), 9);
    ReadAll();
    EXPECT_EQ(PortInCount(), 0);
    EXPECT_FALSE(PortByteReady());
}

class ReceiveBufferTest : public PortTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        // The buffer size is process-wide, so it goes back to the default before the base
        // teardown, and the next test starts at the default.
        SetReceiveBufferSize(kReceiveBufferDefault);
        PortTest::TearDown();
    }
};

TEST_P(ReceiveBufferTest, DeliversLongInputIntactWhateverItsSize)
{
    OpenLine();
    // The size is changed on a line that is already open, so the driver must apply it to a live
    // line.
    SetReceiveBufferSize(GetParam());
    const std::string data = Pattern(3000);
    peer.Send(data);
    AwaitInput(static_cast<int>(data.size()));
    std::string got;
    // 1000 of the 3000 bytes are read; the other 2000 wait, whatever the buffer size.
    for (int i = 0; i < 1000; ++i)  // part of it, then more from the peer
        got += static_cast<char>(PortGetByte());
    EXPECT_EQ(PortInCount(), 2000);
    const std::string more = Pattern(1500);
    peer.Send(more);
    // 2000 still waiting plus 1500 new bytes gives 3500.
    AwaitInput(3500);
    got += ReadAll();
    EXPECT_EQ(got, data + more);
}

// Runs with a one-byte buffer, with 128 bytes and with the default size.
INSTANTIATE_TEST_SUITE_P(Sizes, ReceiveBufferTest, ::testing::Values(1, 128, kReceiveBufferDefault));

TEST_F(ReceiveTest, WaitingReadPumpsUntilAByteArrives)
{
    OpenLine();
    const int pumps = desktop.Pumps;
    // The byte is sent during the third pump after this point, so it arrives only while the
    // waiting read is pumping.
    desktop.OnPump = [&] {
        if (desktop.Pumps == pumps + 3)
            peer.Send("Q");
    };
    EXPECT_EQ(PortGetByteWait(50), 'Q');
    EXPECT_GE(desktop.Pumps, pumps + 3);
}

TEST_F(ReceiveTest, WaitingReadGivesUpAfterTenStepsPerTenth)
{
    OpenLine();
    // Baud/64+1 gives 1801 at 115200, so the read's own periodic pump cannot fall within these few
    // calls and add to the count.
    Opt.Baud = 115200;  // far from its own pumping turn
    const int pumps = desktop.Pumps;
    // The wait argument counts tenths, with ten pumps each: 2 gives 20 pumps, and 0 gives up at
    // once without pumping.
    EXPECT_EQ(PortGetByteWait(2), kNoByte);
    EXPECT_EQ(desktop.Pumps - pumps, 20);
    EXPECT_EQ(PortGetByteWait(0), kNoByte);
    EXPECT_EQ(desktop.Pumps - pumps, 20);
}

TEST_F(ReceiveTest, WaitingReadTakesPushedBackBytesAtOnce)
{
    OpenLine();
    Opt.Baud = 115200;
    Unget("k");
    const int pumps = desktop.Pumps;
    EXPECT_EQ(PortGetByteWait(10), 'k');
    // A pushed-back byte is returned without a single pump.
    EXPECT_EQ(desktop.Pumps, pumps);
}

TEST_F(ReceiveTest, WaitingReadPumpsOnItsOwnWhileBytesKeepComing)
{
    struct Case {
        int Baud;
        int Calls;
        int Pumps;
    };
    // Every (Baud / 64 + 1)-th call pumps before it reads.
    for (const Case& c : {Case{2400, 38, 1}, Case{2400, 37, 0}, Case{2400, 76, 2}, Case{64, 10, 5}, Case{63, 5, 5}}) {
        OpenLine();
        Opt.Baud = c.Baud;
        const std::string data = Pattern(static_cast<std::size_t>(c.Calls));
        peer.Send(data);
        AwaitInput(c.Calls);
        // The counter is reset so only the pumps of the reads below are counted.
        desktop.Pumps = 0;
        std::string got;
        for (int i = 0; i < c.Calls; ++i)
            got += static_cast<char>(PortGetByteWait(1));
        EXPECT_EQ(got, data);
        EXPECT_EQ(desktop.Pumps, c.Pumps) << c.Baud << " baud, " << c.Calls << " calls";
        // The line is closed so the next case opens its own.
        PortClose();
    }
}

TEST_F(ReceiveTest, ReadTraceRecordsPortBytesOnly)
{
    OpenLine();
    // Bit 0x10 turns on the read trace; each byte from the port is written as I, two hex digits
    // and a space, and the pushed-back z is not traced.
    Startup.DebugFlags = 0x10;
    peer.Send("A\x01");
    AwaitInput(2);
    Unget("z");
    EXPECT_EQ(ReadAll(), "zA\x01");
    EXPECT_EQ(CaptureText(), "I41 I01 ");
}

TEST_F(ReceiveTest, NoTraceWithoutTheDebugBit)
{
    OpenLine();
    // Bits 0x20 and 0x40 without 0x10 give no read trace.
    Startup.DebugFlags = 0x20 | 0x40;
    peer.Send("A");
    AwaitInput(1);
    ReadAll();
    EXPECT_EQ(CaptureText(), "");
}

TEST(ReceiveWithoutPortTest, EverythingIsEmpty)
{
    ScriptedDesktop desktop;
    // No port is open here, so every call below works on the closed state.
    PortClose();
    EXPECT_EQ(PortGetByte(), kNoByte);
    EXPECT_EQ(PortGetByteWait(5), kNoByte);
    EXPECT_EQ(PortInCount(), 0);
    EXPECT_FALSE(PortByteReady());
    // With no port, the pushed-back byte is not kept, and even the waiting read returns without
    // pumping.
    PortUnget(reinterpret_cast<const uint8_t*>("a"), 1);
    EXPECT_EQ(PortGetByte(), kNoByte);
    EXPECT_EQ(desktop.Pumps, 0);
}

} // namespace
} // namespace yax::test
