// yax-transfer over a pseudo-terminal with the test engine: exit status by outcome and
// the progress report on the error stream.
#include "tests/transfer/TransferFixture.h"

#include "options/Options.h"
#include "serial/Port.h"
#include "tools/transfer/TransferTool.h"

#include <cstdio>
#include <string>

namespace yax::test {

namespace {

class TransferToolTest : public TransferTest {
protected:
    int Run(const std::vector<std::string>& args)
    {
        PortClose();
        std::FILE* err = std::tmpfile();
        const int code = RunTransferTool(args, err);
        std::rewind(err);
        report.clear();
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, err)) > 0)
            report.append(buffer, n);
        std::fclose(err);
        return code;
    }
    std::string report;
};

} // namespace

TEST_F(TransferToolTest, BadArgumentsExitWithTwo)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"fetch", "--protocol", "test", "--device", peer.SlavePath()},
        {"send", "--device", peer.SlavePath(), "f"},
        {"send", "--protocol", "test", "f"},
        {"send", "--protocol", "test", "--device", peer.SlavePath()},
        {"send", "--protocol", "nosuch", "--device", peer.SlavePath(), "f"},
        {"receive", "--protocol", "test", "--device", peer.SlavePath(), "--rate", "fast"},
        {"receive", "--protocol", "test", "--device", peer.SlavePath(), "--exists", "maybe"},
        {"receive", "--protocol", "test", "--device", peer.SlavePath(), "--bogus"},
    };
    for (const auto& args : cases) {
        EXPECT_EQ(Run(args), 2) << (args.empty() ? "" : args[0]) << " " << report;
        EXPECT_TRUE(report.find("usage:") != std::string::npos
                    || report.find("unknown protocol") != std::string::npos) << report;
    }
}

TEST_F(TransferToolTest, SendReportsProgressAndExitsByOutcome)
{
    WriteFile(Path("a.bin"), std::string(3000, 'a'));
    auto result = Peer([](TestPeer& p) { return p.Receive(); });
    EXPECT_EQ(Run({"send", "--protocol", "test", "--device", peer.SlavePath(), "--rate", "115200", Path("a.bin")}), 0);
    ASSERT_TRUE(result.get().Ok);
    EXPECT_NE(report.find("a.bin                (3000 chrs"), std::string::npos) << report;
    EXPECT_NE(report.find("a.bin: 100%"), std::string::npos) << report;

    // One of two files cannot be sent: exit status 1.
    result = Peer([](TestPeer& p) { return p.Receive(); });
    EXPECT_EQ(Run({"send", "--protocol", "test", "--device", peer.SlavePath(), Path("a.bin"), Path("gone")}), 1);
    EXPECT_TRUE(result.get().Ok);
}

// Without --rate the line keeps the rate it runs at (and the engines pace by it); a
// device without a rate is not paced. --rate sets the line's rate.
TEST_F(TransferToolTest, RateIsTheDevicesUnlessGiven)
{
    struct Case {
        uint32_t device;
        const char* rate;  // nullptr: no --rate
        int32_t used;
    };
    const Case cases[] = {
        {57600, nullptr, 57600},
        {0, nullptr, 0},
        {57600, "115200", 115200},
    };
    WriteFile(Path("a.bin"), std::string(3000, 'a'));
    for (const auto& c : cases) {
        PortClose();  // it would put back the rate it found when opened
        peer.SetCooked(c.device);
        Opt.Baud = 2400;
        auto result = Peer([](TestPeer& p) { return p.Receive(); });
        std::vector<std::string> args = {"send", "--protocol", "test", "--device", peer.SlavePath(), Path("a.bin")};
        if (c.rate)
            args.insert(args.end(), {"--rate", c.rate});
        EXPECT_EQ(Run(args), 0) << c.device << " " << report;
        ASSERT_TRUE(result.get().Ok) << c.device;
        EXPECT_EQ(Opt.Baud, c.used) << c.device << " " << (c.rate ? c.rate : "-");
    }
}

TEST_F(TransferToolTest, ReceiveIntoADirectoryWithAPolicy)
{
    WriteFile(Download() + "/r.txt", "old");
    auto result = Peer([](TestPeer& p) { return p.Send({{"r.txt", "new data"}}); });
    EXPECT_EQ(Run({"receive", "--protocol", "test", "--device", peer.SlavePath(), "--dir", Download(), "--exists",
                   "rename"}), 0)
        << report;
    ASSERT_TRUE(result.get().Ok);
    EXPECT_EQ(ReadFile(Download() + "/r.txt"), "old");
    EXPECT_EQ(ReadFile(Download() + "/r.tx1"), "new data");

    // The sender cancels: exit status 1.
    peer.Send("\x18\x18");
    EXPECT_EQ(Run({"receive", "--protocol", "test", "--device", peer.SlavePath(), "--dir", Download()}), 1);
    EXPECT_NE(report.find("Sender CANcelled"), std::string::npos) << report;
}

} // namespace yax::test
