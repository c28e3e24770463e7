// B+ sessions between the plug-in's core on our port driver and the host simulator
// over a pseudo-terminal: the ENQ answer, the transport parameters, downloads and
// uploads with both checks, line errors, the attempt limit, failures and abort.
#include "plugins/bplus/BPlusEntry.h"
#include "serial/Port.h"
#include "tests/bplus/BPlusRig.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace yax::test {
namespace {

using bplus::TheEngine;

// Every Info text the progress window was given, in order.
class InfoRecorder : public bplus::ProgressView {
public:
    explicit InfoRecorder(std::vector<std::string>& infos) : m_infos(infos) {}
    void Show(const bplus::ProgressTexts& t) override
    {
        if (m_infos.empty() || m_infos.back() != t.Info)
            m_infos.push_back(t.Info);
        Last = t;
    }
    static inline bplus::ProgressTexts Last;

private:
    std::vector<std::string>& m_infos;
};

class BPlusSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.SetProfileSettings(5, 10, 0, 0);
        TheEngine().SetViewFactory([this] { return std::make_unique<InfoRecorder>(infos); });
    }
    void TearDown() override
    {
        TheEngine().SetViewFactory(nullptr);
        TheEngine().SetClock(nullptr);
    }

    std::string SimFile(const std::string& name, const std::string& data)
    {
        WriteFile(rig.SimDir() + "/" + name, data);
        return rig.SimDir() + "/" + name;
    }
    bool Saw(const std::string& info) const { return std::find(infos.begin(), infos.end(), info) != infos.end(); }

    BPlusRig rig;
    std::vector<std::string> infos;
};

TEST_F(BPlusSession, EnqIsAnsweredWithBPlusAndTheNotice)
{
    const SimResult r = rig.Run({"--plus", "none", "--timeout", "3"});
    EXPECT_EQ(r.ExitStatus, 0) << r.Output;
    EXPECT_NE(r.Output.find("enq answer: 10 2b 2b 10 30\n"), std::string::npos) << r.Output;
    EXPECT_NE(rig.Pip.ScreenText().find("*** CIS-B ENQ received ***"), std::string::npos) << rig.Pip.ScreenText();
    EXPECT_EQ(rig.TerminalText, "");
}

TEST_F(BPlusSession, EnqNoticeCanBeSwitchedOff)
{
    rig.SetProfileSettings(5, 10, 0, 1);
    const SimResult r = rig.Run({"--plus", "none", "--timeout", "3"});
    EXPECT_EQ(r.ExitStatus, 0) << r.Output;
    EXPECT_EQ(rig.Pip.ScreenText().find("CIS-B"), std::string::npos);
}

TEST_F(BPlusSession, DisableEnqLeavesTheHostUnanswered)
{
    rig.SetProfileSettings(5, 10, 1, 0);
    const SimResult r = rig.Run({"--plus", "none", "--timeout", "1"});
    EXPECT_EQ(r.ExitStatus, 1) << r.Output;
    EXPECT_EQ(rig.Starts, 0);
    EXPECT_EQ(rig.TerminalText, "\x05");
}

struct NegotiationCase {
    const char* Name;
    std::vector<std::string> Args;
    int Window;
    bool Crc;
    int PacketSize;
    const char* TerminalParams;           // as the simulator reports them
    std::vector<uint8_t> QuotedExtra;     // bytes the terminal quotes beyond its default set
};

TEST_F(BPlusSession, TransportParameterVariants)
{
    const NegotiationCase cases[] = {
        {"long", {}, 2, true, 513, "2b 02 02 04 01 01 00 14 00 d4 00 00 00 00 00 02 00 01", {}},
        {"receive window 1", {"--wr", "1"}, 1, true, 513, nullptr, {}},
        {"checksum", {"--cm", "0"}, 2, false, 513, nullptr, {}},
        {"block size 0", {"--bs", "0"}, 2, true, 513, nullptr, {}},
        {"256-byte blocks", {"--bs", "2"}, 2, true, 257, nullptr, {}},
        {"host quote set", {"--quote", "5400000040005000"}, 2, true, 513,
         "2b 02 02 04 01 01 00 54 00 d4 00 40 00 50 00 02 00 01", {0x01, 0x81, 0x91, 0x93}},
        // The short form without a block size: 512-byte blocks; no quote set, so the
        // quoting level decides (0: NUL as well), and ours says so.
        {"short, four bytes", {"--plus", "short", "--plus-bytes", "4"}, 2, false, 513,
         "2b 02 02 04 01 00 00 94 00 d4 00 00 00 00 00 02 00 01", {0x00}},
        {"short, level 2", {"--plus", "short", "--plus-bytes", "6", "--dq", "2"}, 2, true, 513,
         "2b 02 02 04 01 02 00 14 00 d4 00 00 00 50 00 02 00 01", {0x91, 0x93}},
        {"short, level 1", {"--plus", "short", "--plus-bytes", "7", "--wr", "1", "--cm", "0"}, 1, false, 513,
         "2b 02 02 04 01 01 00 14 00 d4 00 00 00 00 00 02 00 01", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> args = c.Args;
        args.insert(args.end(), {"--timeout", "3"});
        infos.clear();
        BPlusRig& r0 = rig;
        const SimResult r = r0.Run(args);
        ASSERT_EQ(r.ExitStatus, 0) << r.Output;
        EXPECT_EQ(TheEngine().Window(), c.Window);
        EXPECT_EQ(TheEngine().CrcMode(), c.Crc);
        EXPECT_EQ(TheEngine().PacketSize(), c.PacketSize);
        if (c.TerminalParams) {
            EXPECT_NE(r.Output.find(std::string("terminal parameters: ") + c.TerminalParams), std::string::npos)
                << r.Output;
        }
        for (int b = 0; b < 256; ++b) {
            const bool standard = b == 3 || b == 5 || b == 0x10 || b == 0x11 || b == 0x13 || b == 0x15;
            const bool extra = std::find(c.QuotedExtra.begin(), c.QuotedExtra.end(), b) != c.QuotedExtra.end();
            EXPECT_EQ(TheEngine().Quotes(static_cast<uint8_t>(b)), standard || extra) << b;
        }
        rig.Starts = 0;
    }
}

TEST_F(BPlusSession, EnqStartsAgainFrom512ByteBlocks)
{
    ASSERT_EQ(rig.Run({"--bs", "1", "--timeout", "3"}).ExitStatus, 0);
    ASSERT_EQ(TheEngine().PacketSize(), 129);
    rig.Starts = 0;
    const SimResult r = rig.Run({"--timeout", "3"});
    ASSERT_EQ(r.ExitStatus, 0) << r.Output;
    EXPECT_EQ(TheEngine().PacketSize(), 513);
    EXPECT_NE(r.Output.find("terminal parameters: 2b 02 02 04"), std::string::npos) << r.Output;
}

struct TransferCase {
    const char* Name;
    size_t Size;
    std::vector<std::string> Args;
};

TEST_F(BPlusSession, DownloadsArriveByteIdentical)
{
    const TransferCase cases[] = {
        {"CRC, window 2", 20000, {}},
        {"checksum", 7000, {"--cm", "0"}},
        {"no send-ahead", 3000, {"--wr", "0", "--ws", "0"}},
        {"window 1, 256-byte blocks", 5000, {"--ws", "1", "--bs", "2"}},
        {"short parameters", 4000, {"--plus", "short", "--plus-bytes", "5"}},
        {"plain B, no parameters", 1500, {"--plus", "none"}},
        {"whole blocks", 2048, {}},
        {"empty", 0, {}},
        {"ASCII", 900, {"--ascii"}},
    };
    unsigned seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string data = RandomBytes(c.Size, seed++);
        std::vector<std::string> args = {"--send", SimFile("DATA.BIN", data), "--timeout", "3"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        rig.Starts = 0;
        const SimResult r = rig.Run(args);
        ASSERT_EQ(r.ExitStatus, 0) << r.Output;
        EXPECT_TRUE(TheEngine().LastTransferOk());
        EXPECT_EQ(ReadFile(rig.DownloadDir() + "/DATA.BIN"), data);
        EXPECT_EQ(infos.back(), "File transfer complete!");
        std::filesystem::remove(rig.DownloadDir() + "/DATA.BIN");
    }
}

TEST_F(BPlusSession, UploadsArriveByteIdentical)
{
    const TransferCase cases[] = {
        {"CRC, window 2", 20000, {}},
        {"checksum", 6000, {"--cm", "0"}},
        {"host window 1", 5000, {"--wr", "1"}},
        {"128-byte blocks", 1000, {"--bs", "1"}},
        {"short parameters", 3000, {"--plus", "short", "--plus-bytes", "3"}},
        {"empty file: TC at once", 0, {}},
        {"ASCII", 700, {"--ascii"}},
    };
    unsigned seed = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string data = RandomBytes(c.Size, seed++);
        WriteFile(rig.UploadDir() + "/UP.BIN", data);
        WriteFile(rig.SimDir() + "/want", data);
        std::vector<std::string> args = {"--receive", "UP.BIN", "--expect", "want", "--timeout", "3"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        rig.Starts = 0;
        const SimResult r = rig.Run(args);
        ASSERT_EQ(r.ExitStatus, 0) << r.Output;
        EXPECT_TRUE(TheEngine().LastTransferOk());
        EXPECT_NE(r.Output.find("received " + std::to_string(c.Size) + " bytes"), std::string::npos);
    }
}

TEST_F(BPlusSession, LineErrorsInADownloadAreRepaired)
{
    const TransferCase cases[] = {
        {"bad CRC", 6000, {"--bad-check", "2", "--bad-check", "5*2"}},
        {"bad checksum", 6000, {"--cm", "0", "--bad-check", "1", "--bad-check", "4"}},
        {"dropped bytes", 6000, {"--drop", "2", "--drop", "3"}},
        {"repeated packets", 6000, {"--repeat", "1", "--repeat", "3", "--repeat", "12"}},
        {"repeated, no send-ahead", 3000, {"--ws", "0", "--repeat", "2"}},
        {"ENQ mid-packet", 6000, {"--enq-mid", "2", "--enq-mid", "6"}},
        // Without send-ahead the simulator checks that the answer names the last packet.
        {"ENQ mid-packet, checksum", 3000, {"--cm", "0", "--ws", "0", "--enq-mid", "1", "--enq-mid", "4"}},
    };
    unsigned seed = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string data = RandomBytes(c.Size, seed++);
        std::vector<std::string> args = {"--send", SimFile("NOISY.DAT", data), "--timeout", "3"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        rig.Starts = 0;
        const SimResult r = rig.Run(args);
        ASSERT_EQ(r.ExitStatus, 0) << r.Output;
        EXPECT_EQ(ReadFile(rig.DownloadDir() + "/NOISY.DAT"), data);
    }
}

TEST_F(BPlusSession, NakedUploadPacketsAreSentAgain)
{
    const std::string data = RandomBytes(8000, 9);
    WriteFile(rig.UploadDir() + "/UP.BIN", data);
    WriteFile(rig.SimDir() + "/want", data);
    const SimResult r = rig.Run({"--receive", "UP.BIN", "--expect", "want", "--nak", "2", "--nak", "5*2",
                                 "--timeout", "3"});
    EXPECT_EQ(r.ExitStatus, 0) << r.Output;
    EXPECT_TRUE(Saw("Send Error (1)"));
}

TEST_F(BPlusSession, LostAcknowledgementsInAnUpload)
{
    rig.SetProfileSettings(1, 5, 0, 0);
    const std::string data = RandomBytes(6000, 10);
    WriteFile(rig.UploadDir() + "/UP.BIN", data);
    WriteFile(rig.SimDir() + "/want", data);
    // With send-ahead a later ACK covers the lost one; without, the terminal asks with
    // ENQ ENQ, learns that the packet arrived, and goes on without sending it again.
    for (const char* window : {"2", "0"}) {
        SCOPED_TRACE(window);
        infos.clear();
        rig.Starts = 0;
        const SimResult r = rig.Run({"--receive", "UP.BIN", "--expect", "want", "--wr", window, "--lose-ack", "3",
                                     "--lose-ack", "7", "--timeout", "3"});
        EXPECT_EQ(r.ExitStatus, 0) << r.Output;
        EXPECT_NE(r.Output.find("received 6000 bytes"), std::string::npos) << r.Output;
        EXPECT_EQ(Saw("Send Error (1)"), std::string(window) == "0");
    }
}

TEST_F(BPlusSession, ABurstOfRepeatedRequestsCostsNoMoreThanOneAttempt)
{
    // The host sends its "TU" again and again while we are sending: each repeat is
    // answered, and the burst must not use up the ten attempts.
    const std::string data = RandomBytes(5000, 11);
    WriteFile(rig.UploadDir() + "/UP.BIN", data);
    WriteFile(rig.SimDir() + "/want", data);
    const SimResult r = rig.Run({"--receive", "UP.BIN", "--expect", "want", "--repeat-request", "30",
                                 "--timeout", "3"});
    EXPECT_EQ(r.ExitStatus, 0) << r.Output;
    EXPECT_TRUE(TheEngine().LastTransferOk());
    EXPECT_FALSE(Saw("Send Error (2)"));
}

TEST_F(BPlusSession, ErrorsUpToTheAttemptLimit)
{
    rig.SetProfileSettings(2, 3, 0, 0);
    const std::string data = RandomBytes(3000, 12);
    // Without send-ahead each bad copy costs exactly one error. Two bad copies of
    // packet 2: the third gets through.
    SimResult r = rig.Run({"--send", SimFile("LIMIT.DAT", data), "--ws", "0", "--bad-check", "2*2", "--timeout", "2"});
    ASSERT_EQ(r.ExitStatus, 0) << r.Output;
    EXPECT_EQ(ReadFile(rig.DownloadDir() + "/LIMIT.DAT"), data);
    EXPECT_NE(r.Output.find("naks received: 2"), std::string::npos) << r.Output;

    // Three bad copies: the terminal gives up after its third error.
    infos.clear();
    rig.Starts = 0;
    r = rig.Run({"--send", SimFile("LIMIT.DAT", data), "--ws", "0", "--bad-check", "2*3", "--timeout", "1",
                 "--attempts", "3"});
    EXPECT_NE(r.ExitStatus, 0) << r.Output;
    EXPECT_NE(r.Output.find("naks received: 3"), std::string::npos) << r.Output;
    EXPECT_FALSE(TheEngine().LastTransferOk());
    EXPECT_TRUE(Saw("Receive Error (3)"));
    EXPECT_FALSE(Saw("Receive Error (4)"));
    EXPECT_EQ(infos.back(), "File transfer failed!");
    // What arrived stays on disk.
    EXPECT_EQ(ReadFile(rig.DownloadDir() + "/LIMIT.DAT"), data.substr(0, 512));
}

TEST_F(BPlusSession, SilentHostEndsAnUploadAfterTheAttempts)
{
    rig.SetProfileSettings(1, 3, 0, 0);
    WriteFile(rig.UploadDir() + "/UP.BIN", RandomBytes(6000, 13));
    const SimResult r = rig.Run({"--receive", "UP.BIN", "--silent-from", "2", "--timeout", "4"});
    EXPECT_EQ(r.ExitStatus, 1) << r.Output;
    EXPECT_TRUE(Saw("Send Error (3)"));
    EXPECT_TRUE(Saw("Remote is not responding"));
    EXPECT_EQ(infos.back(), "File transfer failed!");
}

TEST_F(BPlusSession, HostFailurePacketEndsTheDownloadWithItsText)
{
    const std::string data = RandomBytes(3000, 14);
    const SimResult r = rig.Run({"--send", SimFile("F.DAT", data), "--fail-after", "2", "--fail-text",
                                 "AHost aborted the transfer", "--timeout", "3"});
    EXPECT_EQ(r.ExitStatus, 1) << r.Output;
    EXPECT_TRUE(Saw("B protocol Failure: Host aborted the transfer"));
    EXPECT_EQ(ReadFile(rig.DownloadDir() + "/F.DAT"), data.substr(0, 1024));
}

TEST_F(BPlusSession, AFullDiskEndsTheDownloadWithAFailurePacket)
{
    const std::string data = RandomBytes(30000, 20);
    const std::string file = SimFile("FULL.DAT", data);
    // Files of this process may not grow past 8 KB: the disk is "full" from there on.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 8192;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const SimResult r = rig.Run({"--send", file, "--timeout", "3"});
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(r.ExitStatus, 4) << r.Output;
    EXPECT_NE(r.Output.find("terminal failure: IDisk write error"), std::string::npos) << r.Output;
    EXPECT_TRUE(Saw("Disk write error!"));
    EXPECT_EQ(infos.back(), "File transfer failed!");
}

TEST_F(BPlusSession, SizeInformationAndRestart)
{
    const std::string data = RandomBytes(5000, 15);
    // "TI" with an empty name: the NUL is the packet's fourth byte.
    SimResult r = rig.Run({"--send", SimFile("S.DAT", data), "--size-info", "--timeout", "3"});
    ASSERT_EQ(r.ExitStatus, 0) << r.Output;
    EXPECT_EQ(InfoRecorder::Last.FileSize, "5000 bytes");
    EXPECT_EQ(InfoRecorder::Last.Progress.substr(0, 30), "5000 bytes received (100%)");

    rig.Starts = 0;
    r = rig.Run({"--send", SimFile("S.DAT", data), "--size-info", "--size-name", "S.DAT", "--restart-after", "3",
                 "--timeout", "3"});
    ASSERT_EQ(r.ExitStatus, 0) << r.Output;
    EXPECT_EQ(InfoRecorder::Last.FileSize, "5000 bytes");
    EXPECT_EQ(ReadFile(rig.DownloadDir() + "/S.DAT"), data);
}

TEST_F(BPlusSession, TheProgressLineEstimatesTheEndAfterFifteenSeconds)
{
    // A clock that runs a second further at every look.
    int64_t now = 1000;
    TheEngine().SetClock([&] { return now++; });
    std::vector<std::string> lines;
    TheEngine().SetViewFactory([&] {
        struct Lines : bplus::ProgressView {
            std::vector<std::string>* Out;
            void Show(const bplus::ProgressTexts& t) override { Out->push_back(t.Progress); }
        };
        auto v = std::make_unique<Lines>();
        v->Out = &lines;
        return v;
    });
    const std::string data = RandomBytes(8000, 19);
    const SimResult r = rig.Run({"--send", SimFile("T.DAT", data), "--size-info", "--timeout", "3"});
    ASSERT_EQ(r.ExitStatus, 0) << r.Output;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().find("end ~"), std::string::npos) << lines.front();
    EXPECT_NE(lines.back().find("8000 bytes received (100%, end ~ "), std::string::npos) << lines.back();
}

TEST_F(BPlusSession, HostNamesAreConfinedToTheDirectories)
{
    const std::string data = RandomBytes(700, 16);
    SimResult r = rig.Run({"--send", SimFile("x", data), "--name", "C:\\X\\Y.DAT", "--timeout", "3"});
    ASSERT_EQ(r.ExitStatus, 0) << r.Output;
    EXPECT_EQ(ReadFile(rig.DownloadDir() + "/Y.DAT"), data);

    rig.Starts = 0;
    r = rig.Run({"--send", SimFile("x", data), "--name", "../../escape.dat", "--timeout", "3"});
    ASSERT_EQ(r.ExitStatus, 0) << r.Output;
    EXPECT_EQ(ReadFile(rig.DownloadDir() + "/escape.dat"), data);

    rig.Starts = 0;
    r = rig.Run({"--send", SimFile("x", data), "--name", "..", "--timeout", "3"});
    EXPECT_EQ(r.ExitStatus, 4) << r.Output;
    EXPECT_NE(r.Output.find("terminal failure: CCannot create file "), std::string::npos) << r.Output;
    EXPECT_TRUE(Saw("Cannot create file .."));

    // An upload request for a file elsewhere looks for it in the upload directory only.
    rig.Starts = 0;
    r = rig.Run({"--receive", "/etc/hostname", "--timeout", "3"});
    EXPECT_EQ(r.ExitStatus, 4) << r.Output;
    EXPECT_NE(r.Output.find("terminal failure: MCannot access file "), std::string::npos) << r.Output;
    EXPECT_EQ(TheEngine().LastLocalPath(), rig.UploadDir() + "/hostname");
}

TEST_F(BPlusSession, CancelSendsTheAbortPacket)
{
    const std::string data = RandomBytes(30000, 17);
    int pumps = 0;
    rig.Pip.Desktop.OnPump = [&] {
        if (++pumps == 20)
            TheEngine().RequestAbort();
    };
    const SimResult r = rig.Run({"--send", SimFile("A.DAT", data), "--timeout", "3"});
    EXPECT_EQ(r.ExitStatus, 4) << r.Output;
    EXPECT_NE(r.Output.find("terminal failure: ATransfer cancelled"), std::string::npos) << r.Output;
    EXPECT_TRUE(Saw("Transfer abort acknowledged!"));
    EXPECT_FALSE(TheEngine().LastTransferOk());
    const std::string partial = ReadFile(rig.DownloadDir() + "/A.DAT");
    EXPECT_LT(partial.size(), data.size());
    EXPECT_EQ(partial, data.substr(0, partial.size()));
}

TEST_F(BPlusSession, SevenBitLineRunsAt8N1AndIsRestored)
{
    PortSetParams("0-7E1");
    const std::string before = PortParamString();
    ASSERT_EQ(before.substr(before.size() - 3), "7E1");
    const std::string data = RandomBytes(2000, 18);
    const SimResult r = rig.Run({"--send", SimFile("E.DAT", data), "--timeout", "3"});
    ASSERT_EQ(r.ExitStatus, 0) << r.Output;
    EXPECT_EQ(ReadFile(rig.DownloadDir() + "/E.DAT"), data);
    EXPECT_EQ(PortParamString(), before);
}

} // namespace
} // namespace yax::test
