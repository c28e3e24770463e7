// The line layer over a pseudo-terminal: output in halves of 256 bytes, bytes pushed
// back before the line's, time-outs, purging, the cancel sequence and the hex trace.
#include "tests/transfer/TransferFixture.h"

#include "app/Startup.h"
#include "capture/Capture.h"
#include "capture/CaptureBuffer.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "transfer/LineLayer.h"
#include "transfer/TransferState.h"

#include <chrono>
#include <thread>

namespace yax::test {

TEST_F(TransferTest, OutputGoesOutOneHalfAtATime)
{
    // Each test starts with empty line-layer buffers.
    ResetLineLayer();
    for (int i = 0; i < 255; ++i)
        sendline('a');
    EXPECT_TRUE(peer.Receive(1, 100).empty());
    // 255 bytes stay buffered; the 256th fills the half and all 256 go out together.
    sendline('b');   // the half is full
    EXPECT_EQ(peer.Receive(256, 2000), std::string(255, 'a') + "b");
    SendCancel();
    // flushmo sends out the queued cancel sequence even though the half is not full.
    flushmo();
    EXPECT_EQ(peer.Receive(20, 2000), std::string(10, '\x18') + std::string(10, '\b'));
}

TEST_F(TransferTest, ReadlineDeliversPushedBackBytesFirstAndTimesOut)
{
    ResetLineLayer();
    peer.Send("L");
    // The pause lets "L" reach the port first. The pushed-back stars must still come out ahead of
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const uint8_t pushed[] = {'*', '*'};
    PortUnget(pushed, 2);
    EXPECT_EQ(readline(10), '*');
    EXPECT_EQ(readline(10), '*');
    EXPECT_EQ(readline(10), 'L');
    const auto start = std::chrono::steady_clock::now();
    // The argument counts tenths of a second, so 3 waits at least 300 ms. In the next step, 50
    // would allow five seconds, but the byte arrives after 100 ms.
    EXPECT_EQ(readline(3), TIMEOUT);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(300));
    EXPECT_LT(took, std::chrono::milliseconds(2000));
    // A byte that comes while waiting ends the wait.
    std::thread late([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        peer.Send("x");
    });
    EXPECT_EQ(readline(50), 'x');
    late.join();
}

TEST_F(TransferTest, PurgeDropsWhatWaits)
{
    ResetLineLayer();
    peer.Send(std::string(500, 'g'));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The 500 waiting bytes are dropped, so the next read times out.
    purgeline();
    EXPECT_EQ(PortInCount(), 0);
    EXPECT_EQ(readline(1), TIMEOUT);
}

TEST_F(TransferTest, TraceWritesEveryByteToTheCapture)
{
    CaptureFree();
    Opt.CaptureSizeK = 4;
    // A 4 KB capture buffer receives the trace.
    CaptureResize();
    Startup.DebugFlags = kDebugTransferTrace;
    ResetLineLayer();
    sendline(0x41);
    sendline(0x0D);
    flushmo();
    peer.Send("Z");
    EXPECT_EQ(readline(20), 'Z');
    Startup.DebugFlags = 0;
    std::string captured;
    {
        CaptureReader reader;
        captured = reader.Data() ? std::string(reader.Data(), reader.Size()) : "";
    }
    // Each sent byte appears as "o" plus two hex digits and each received byte as "i" plus two hex
    // digits. A flush is wrapped in FLUSHMO and END-FLUSHMO lines.
    EXPECT_EQ(captured, "o41 o0D \r\nFLUSHMO\r\n\r\nEND-FLUSHMO\r\ni5A ");
    CaptureFree();
}

} // namespace yax::test
