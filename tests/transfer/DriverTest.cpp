// The drivers: the argument vectors they build from the options, how they hand the
// line to a transfer and take it back, their dialogs and the automatic and script
// forms. A recording engine stands in for the protocols.
#include "tests/transfer/TransferFixture.h"

#include "app/Startup.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "transfer/TransferDriver.h"
#include "transfer/TransferEngine.h"
#include "transfer/engines/FrameEngines.h"
#include "transfer/TransferState.h"

#include <string>
#include <vector>

namespace yax::test {

namespace {

// Holds what the recording engine saw at the moment the driver called it. Tests can then check the
// line settings and options as they were during the transfer, not as they are after the driver
// restored them.
struct Seen {
    // Stays false when the driver never reached an engine, as with a cancelled dialog.
    bool Ran = false;
    TransferState State;
    std::string Params;
    // Minus one marks a value that was never recorded, because the option itself is 0 or 1.
    int XonXoff = -1;
    bool Active = false;
    int Protocol = 0;
    std::string Pushed;   // what the line delivered first
};
// Global because the engine callbacks are plain functions without arguments; SetUp resets it
// before each test.
Seen seen;
// Both recording engines return this value. A test sets it to -1 to make the transfer fail.
int result = 0;

void Record()
{
    seen.Ran = true;
    seen.State = Transfer;
    // PortParamString gives text such as "002400-7E1". Dropping its first seven characters,
    // "002400-", leaves only the data bits, parity and stop bits, "7E1".
    seen.Params = PortParamString().substr(7);
    seen.XonXoff = Opt.XonXoff;
    seen.Active = TransferActive;
    seen.Protocol = Opt.Protocol;
    seen.Pushed.clear();
    // Takes at most eight bytes, stopping at kNoByte. Bytes the driver pushed back are returned
    // ahead of any bytes already waiting on the line.
    for (int c = PortGetByte(); c != kNoByte && seen.Pushed.size() < 8; c = PortGetByte())
        seen.Pushed += static_cast<char>(c);
}

// Sending and receiving record the same way and return the same shared result.
int RecordSend() { Record(); return result; }
int RecordReceive() { Record(); return result; }

// The engines registered under these names are removed in SetUp, so that only the recording
// engines can serve protocols 1 to 3.
constexpr const char* kBuiltinNames[] = {"xmodem", "xmodem-1k", "ymodem", "ymodem-g", "zmodem"};

class DriverTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        seen = Seen{};
        result = 0;
        // The recording engines stand in for the built-in ones.
        FindEngineByName("zmodem");
        for (const char* name : kBuiltinNames)
            UnregisterTransferEngine(name);
        // Invocation names for protocols 1, 2 and 3, sender first and receiver second. They become
        // the first element of the vectors checked in VectorsFollowTheOptions.
        const char* inv[][2] = {{"sx", "rx"}, {"sb", "rb"}, {"sz", "rz"}};
        for (int p = 1; p <= 3; ++p) {
            TransferEngine e;
            e.Name = p == 1 ? "rec-x" : p == 2 ? "rec-y" : "rec-z";
            e.Protocol = p;
            e.SendInvocation = inv[p - 1][0];
            e.ReceiveInvocation = inv[p - 1][1];
            e.Send = RecordSend;
            e.Receive = RecordReceive;
            RegisterTransferEngine(e);
        }
    }
    void TearDown() override
    {
        for (const char* name : {"rec-x", "rec-y", "rec-z"})
            UnregisterTransferEngine(name);
        // Puts the modem engines back so that later tests find them registered again.
        RegisterModemEngines();
        TransferTest::TearDown();
    }
};

// One row of options in, with the expected send and receive vectors out. Block is a byte count
// (128 or 1024); the other fields are 0/1 switches.
struct VectorCase {
    int Protocol, Block, Verbose, Chop, Crc, Discard;
    std::vector<std::string> Send, Receive;
};

} // namespace

TEST_F(DriverTest, VectorsFollowTheOptions)
{
    // The letters follow the options: k for 1K blocks on a send, v for verbose, C for Chop, c for
    // Crc and 0 for Discard on a receive. A YMODEM send carries one k even at 128 bytes, so 1K
    // gives "-bkvk". Protocols 0 and 4 have no engine and yield empty vectors.
    const VectorCase cases[] = {
        {1, 128, 0, 0, 0, 0, {"sx", "-b"}, {"rx", "-b"}},
        {1, 1024, 0, 1, 1, 0, {"sx", "-bk"}, {"rx", "-bCc"}},
        {2, 128, 0, 0, 0, 0, {"sb", "-bk"}, {"rb", "-b"}},
        {2, 1024, 1, 0, 0, 1, {"sb", "-bkvk"}, {"rb", "-b0v"}},
        {3, 128, 0, 1, 1, 1, {"sz", "-b"}, {"rz", "-bCc0"}},
        {3, 1024, 1, 1, 0, 0, {"sz", "-bkv"}, {"rz", "-bCv"}},
        {0, 128, 0, 0, 0, 0, {}, {}},
        {4, 128, 0, 0, 0, 0, {}, {}},
    };
    for (const VectorCase& c : cases) {
        Opt.XmodemBlock1k = c.Block;
        Startup.DebugFlags = c.Verbose ? kDebugTransferVerbose : 0;
        Opt.ChopPads = c.Chop;
        Opt.XmodemCrc = c.Crc;
        Opt.AlwaysDiscard = c.Discard;
        EXPECT_EQ(UploadVector(c.Protocol), c.Send) << c.Protocol << " " << c.Block;
        EXPECT_EQ(DownloadVector(c.Protocol), c.Receive) << c.Protocol << " " << c.Block;
    }
}

TEST_F(DriverTest, ASevenBitLineRunsAs8N1WithoutXonXoffAndComesBack)
{
    // Starting state: a 7E1 line with XON/XOFF on. The engine must see 8N1 with flow control off,
    // and afterwards both the parameters and the option must be back.
    PortSetParams("2400-7E1");
    Opt.XonXoff = 1;
    PortApplySettings();
    Opt.Protocol = 2;
    WriteFile(Path("f"), "data");
    EXPECT_EQ(UploadFiles(Path("f")), 0);
    ASSERT_TRUE(seen.Ran);
    EXPECT_EQ(seen.Params, "8N1");
    EXPECT_EQ(seen.XonXoff, 0);
    EXPECT_TRUE(seen.Active);
    EXPECT_EQ(PortParamString(), "002400-7E1");
    EXPECT_EQ(Opt.XonXoff, 1);
    EXPECT_FALSE(TransferActive);
    // The pseudo-terminal's own settings show that flow control was restored on the line itself,
    // not only in the option.
    EXPECT_TRUE(peer.Line().XonXoff);
}

TEST_F(DriverTest, AnEightBitLineKeepsItsParameters)
{
    PortSetParams("9600-8O2");
    Opt.Protocol = 1;
    EXPECT_EQ(DownloadFiles(Path("x.bin")), 0);
    EXPECT_EQ(seen.Params, "8O2");
    // A path passed directly becomes the receive path without any dialog.
    EXPECT_EQ(seen.State.ReceivePath, Path("x.bin"));
}

TEST_F(DriverTest, UploadDialogsAndThePushedBackStars)
{
    Opt.Protocol = 3;
    // The answer the multi-file dialog will return. With no answer queued, the dialog counts as
    // cancelled, as the second call below shows.
    desktop.MultiFileAnswers.push_back(std::vector<std::string>{Path("a"), Path("b")});
    EXPECT_EQ(UploadFiles(std::nullopt), 0);
    EXPECT_TRUE(desktop.Logged("multi-dialog:Select ZMODEM Upload File(s)"));
    EXPECT_EQ(seen.State.Files, (std::vector<std::string>{Path("a"), Path("b")}));
    EXPECT_TRUE(seen.State.ZmodemFamily);
    EXPECT_FALSE(seen.State.YmodemOnly);
    // A ZMODEM upload pushes "**" back onto the line for the engine to read first.
    EXPECT_EQ(seen.Pushed, "**");
    // The ZMODEM sender's start: "rz" for a waiting receiver.
    EXPECT_EQ(peer.Receive(3, 1000), "rz\r");

    seen = Seen{};
    EXPECT_EQ(UploadFiles(std::nullopt), -1);   // the dialog is cancelled
    EXPECT_FALSE(seen.Ran);

    Opt.Protocol = 1;
    desktop.FileAnswers.push_back(Path("one"));
    EXPECT_EQ(UploadFiles(std::nullopt), 0);
    EXPECT_TRUE(desktop.Logged("open-dialog:Select XMODEM Upload File"));
    EXPECT_TRUE(seen.State.XmodemMode);
    // XMODEM sets XmodemMode and pushes nothing back.
    EXPECT_EQ(seen.Pushed, "");
}

TEST_F(DriverTest, DownloadPathsAndFailures)
{
    Opt.Protocol = 3;
    EXPECT_EQ(DownloadFiles(std::nullopt), 0);
    // With no path given, a ZMODEM download goes to the download directory, written with a
    // trailing separator.
    EXPECT_EQ(seen.State.ReceivePath, Download() + "/");

    // A failed download leaves a carriage return on the line after the cancel.
    result = -1;
    Opt.Protocol = 2;
    EXPECT_EQ(DownloadFiles(std::nullopt), kExitFailed);
    // Ten CAN bytes followed by ten backspaces. The 41 bytes awaited are two of these 20-byte
    // sequences plus the carriage return.
    const std::string cancel = std::string(10, '\x18') + std::string(10, '\b');
    EXPECT_EQ(peer.Receive(41, 1000), cancel + cancel + "\r");

    Opt.Protocol = 1;
    seen = Seen{};
    // XMODEM needs a save dialog. Without a queued answer, the call returns -1 and the engine
    // never runs.
    EXPECT_EQ(DownloadFiles(std::nullopt), -1);   // no file chosen
    EXPECT_TRUE(desktop.Logged("save-dialog:Select XMODEM Download File"));
    EXPECT_FALSE(seen.Ran);
}

TEST_F(DriverTest, AProtocolWithoutAnEngineIsRefused)
{
    UnregisterTransferEngine("rec-y");
    Opt.Protocol = 2;
    PortSetParams("2400-7E1");
    EXPECT_EQ(UploadFiles(Path("f")), -1);
    EXPECT_TRUE(desktop.Logged("popup:Internal error, protocol not found"));
    // The refusal comes before the line is touched: the 7E1 parameters stay and no transfer is
    // marked active.
    EXPECT_EQ(PortParamString(), "002400-7E1");
    EXPECT_FALSE(TransferActive);
}

TEST_F(DriverTest, AutomaticTransfersUseZmodemForTheCallOnly)
{
    Opt.Protocol = 1;
    Opt.AutoTransfer = 0;
    // With AutoTransfer off, the automatic command runs nothing.
    CommandAutoDownload();
    EXPECT_FALSE(seen.Ran);
    Opt.AutoTransfer = 1;
    CommandAutoDownload();
    EXPECT_EQ(seen.Protocol, 3);
    EXPECT_EQ(seen.State.ReceivePath, Download() + "/");
    // ZMODEM is used for this call only; the chosen protocol stays 1.
    EXPECT_EQ(Opt.Protocol, 1);

    desktop.MultiFileAnswers.push_back(std::vector<std::string>{Path("a")});
    CommandAutoUpload();
    EXPECT_EQ(seen.Protocol, 3);
    // The receiver's ready frame is there for the sender, behind the "**".
    EXPECT_EQ(seen.Pushed, std::string("****\x18" "B01"));
    EXPECT_EQ(Opt.Protocol, 1);
}

TEST_F(DriverTest, ScriptModeLettersHoldForTheCall)
{
    Opt.Protocol = 3;
    Opt.XmodemCrc = 1;
    Opt.XmodemBlock1k = 1024;
    // Script letters choose the protocol and switches for the call alone: X is protocol 1 with C
    // for CRC, y is protocol 2, z is protocol 3 with k for 1K blocks. The return is false when the
    // engine returns -1, and the options are back afterwards.
    EXPECT_TRUE(ScriptTransfer(false, "XC", Path("s.bin")));
    EXPECT_EQ(seen.Protocol, 1);
    EXPECT_EQ(seen.State.XmodemCrc, true);
    EXPECT_TRUE(ScriptTransfer(true, "y", Path("s.bin")));
    EXPECT_EQ(seen.Protocol, 2);
    result = -1;
    EXPECT_FALSE(ScriptTransfer(true, "zk", Path("s.bin")));
    EXPECT_TRUE(seen.State.Block1k);
    EXPECT_EQ(Opt.Protocol, 3);
    EXPECT_EQ(Opt.XmodemCrc, 1);
    EXPECT_EQ(Opt.XmodemBlock1k, 1024);
}

TEST_F(DriverTest, MenuCommandsNeedAnEngine)
{
    EXPECT_TRUE(TransferCommandAvailable(8077));
    EXPECT_TRUE(TransferCommandAvailable(8075));
    UnregisterTransferEngine("rec-z");
    // Once rec-z is gone, 8075 and 8078 are no longer available, while 8074 stays available until
    // rec-x and rec-y are also removed.
    EXPECT_FALSE(TransferCommandAvailable(8075));
    EXPECT_FALSE(TransferCommandAvailable(8078));
    EXPECT_TRUE(TransferCommandAvailable(8074));
    UnregisterTransferEngine("rec-x");
    UnregisterTransferEngine("rec-y");
    EXPECT_FALSE(TransferCommandAvailable(8074));
}

} // namespace yax::test
