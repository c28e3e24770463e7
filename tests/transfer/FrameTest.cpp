// The transfer frame with the test engine against a peer over a pseudo-terminal:
// whole batches both ways, a user's Cancel in the middle, failures and what goes on
// the line then.
#include "tests/transfer/TransferFixture.h"

#include "transfer/TransferControl.h"
#include "transfer/TransferDriver.h"
#include "transfer/TransferProgress.h"
#include "transfer/TransferState.h"

#include <string>

namespace yax::test {

namespace {

// Byte i is (7 * i + seed) & 0xFF, so with seed 1 the bytes run 1, 8, 15, ... Files with different
// seeds therefore differ, and a block that lands in the wrong place shows up.
std::string Pattern(std::size_t n, int seed)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(seed)) & 0xFF);
    return s;
}

// Ten CAN bytes then ten backspaces, the cancel sequence expected on the line.
const std::string kCancel = std::string(10, '\x18') + std::string(10, '\b');

} // namespace

TEST_F(TransferTest, SendsABatchAndCountsFilesThatCannotBeSent)
{
    const std::string big = Pattern(3000, 1), small = "hello";
    WriteFile(Path("big.bin"), big);
    WriteFile(Path("small.txt"), small);
    WriteFile(Path("empty"), "");
    // The peer runs as a separate task while SendMain runs on this thread; get() waits for the
    // peer's result.
    auto result = Peer([](TestPeer& p) { return p.Receive(); });
    // "st" selects the test engine. The empty file and the missing file are named among the ones
    // to send.
    const int code = SendMain({"st", "-b", Path("big.bin"), Path("small.txt"), Path("empty"), Path("missing")});
    PeerResult got = result.get();
    ASSERT_TRUE(got.Ok) << got.Error;
    ASSERT_EQ(got.Files.size(), 2u);
    EXPECT_EQ(got.Files[0].Name, "big.bin");
    EXPECT_EQ(got.Files[0].Data, big);
    EXPECT_EQ(got.Files[1].Data, small);
    // Everything that could be sent went, but two named files could not be.
    EXPECT_EQ(code, 1);
    EXPECT_NE(Shown().find("big.bin"), std::string::npos);
    // The summary line is checked only up to the minutes, because the elapsed time varies.
    EXPECT_NE(Shown().find("(3000 chrs, 0:"), std::string::npos);
}

TEST_F(TransferTest, ReceivesABatchIntoTheReceivePath)
{
    const std::string a = Pattern(5000, 2), b = Pattern(17, 3);
    auto result = Peer([&](TestPeer& p) { return p.Send({{"a.bin", a}, {"b.bin", b}}); });
    const int code = ReceiveMain({"rt", "-b", Download() + "/"});
    PeerResult got = result.get();
    ASSERT_TRUE(got.Ok) << got.Error;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile(Download() + "/a.bin"), a);
    EXPECT_EQ(ReadFile(Download() + "/b.bin"), b);
    EXPECT_NE(Shown().find("DOWNLOAD XModem"), std::string::npos);
}

TEST_F(TransferTest, CancelStopsASendWithTheCancelSequence)
{
    WriteFile(Path("big.bin"), Pattern(40000, 4));
    // The user presses Cancel once the first bytes have gone.
    desktop.OnPump = [] {
        // Runs each time the desktop pumps events, and presses Cancel as soon as the Transmitted
        // field shows a first count.
        if (Transfer.State == TRANSFER_RUNNING && !CurrentTransferView().Transmitted.empty())
            TransferCancelPressed();
    };
    auto result = Peer([](TestPeer& p) { return p.Receive(); });
    const int code = SendMain({"st", "-b", Path("big.bin")});
    PeerResult got = result.get();
    // Cleared so that later tests do not inherit the callback.
    desktop.OnPump = nullptr;
    EXPECT_EQ(code, kExitSendAborted);
    EXPECT_TRUE(got.Cancelled);
    ASSERT_EQ(got.Files.size(), 1u);
    // Only part of the 40000 bytes reached the peer before the cancel.
    EXPECT_LT(got.Files[0].Data.size(), 40000u);
    bool said = false;
    for (const std::string& line : CurrentTransferView().Lines)
        said = said || line == "Processing userabort ...";
    EXPECT_TRUE(said);
    // The file was let go (a new transfer can open it for writing).
    EXPECT_EQ(Transfer.Input, nullptr);
}

TEST_F(TransferTest, CancelStopsAReceiveAndKeepsWhatArrived)
{
    desktop.OnPump = [] {
        if (Transfer.State == TRANSFER_RUNNING && !CurrentTransferView().Transmitted.empty())
            TransferCancelPressed();
    };
    auto result = Peer([](TestPeer& p) { return p.Send({{"part.bin", Pattern(50000, 5)}}, 2); });
    const int code = ReceiveMain({"rt", "-b", Download() + "/"});
    PeerResult got = result.get();
    desktop.OnPump = nullptr;
    EXPECT_EQ(code, kExitFailed);
    EXPECT_TRUE(got.Cancelled);
    EXPECT_EQ(Transfer.Output, nullptr);
    // The partial file is kept, not deleted.
    EXPECT_GT(ReadFile(Download() + "/part.bin").size(), 0u);
}

TEST_F(TransferTest, AFailedReceiveWithoutZmodemCancelsTwice)
{
    // The sender cancels at once.
    peer.Send("\x18\x18");
    const int code = ReceiveMain({"rt", "-b", Download() + "/"});
    EXPECT_EQ(code, kExitFailed);
    // 41 bytes: one "R" followed by two 20-byte cancel sequences.
    EXPECT_EQ(peer.Receive(41, 2000), "R" + kCancel + kCancel);
    bool error = false;
    for (const std::string& line : CurrentTransferView().Lines)
        error = error || line == "Sender CANcelled";
    EXPECT_TRUE(error);
}

TEST_F(TransferTest, AnUnknownInvocationRunsNothing)
{
    // "sq" names no registered engine, so nothing is sent.
    EXPECT_EQ(SendMain({"sq", "-b", Path("x")}), kExitFailed);
    EXPECT_TRUE(desktop.Logged("popup:Internal error, protocol not found"));
    EXPECT_TRUE(peer.Receive(1, 100).empty());
}

} // namespace yax::test
