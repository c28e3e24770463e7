// The engines inside the program: the real port driver on the simulated line, the
// trigger table, the drivers and the transfer frame, lrzsz on the other side. ZMODEM
// started by the peer's request frame (automatic download) and by its ready frame
// (automatic upload).
#include "tests/engines/EngineRig.h"
#include "tests/support/ScriptedDesktop.h"

#include "app/Commands.h"
#include "app/Startup.h"
#include "options/Options.h"
#include "script/Script.h"
#include "serial/Port.h"
#include "serial/modem/ModemControl.h"
#include "terminal/PortClient.h"
#include "transfer/TransferDriver.h"
#include "transfer/TransferState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace yax::test {
namespace {

class ProgramTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        OptionsReset(Opt);
        Startup = StartupSettings{};
        Startup.DeviceName = rig.Line().PathA();
        setenv("YAX_LOCKDIR", rig.OurDir().c_str(), 1);
        std::filesystem::create_directory(Download());
        std::snprintf(Opt.DownloadPath, sizeof Opt.DownloadPath, "%s", Download().c_str());
        std::snprintf(Opt.MailDownloadPath, sizeof Opt.MailDownloadPath, "%s", Download().c_str());
        Opt.Baud = 115200;
        Opt.AutoTransfer = 1;
        Opt.FileExists = 4;  // overwrite
        TransferActive = false;
        ASSERT_EQ(PortOpen(), 0);
        PortApplySettings();
    }
    void TearDown() override
    {
        PortClose();
        unsetenv("YAX_LOCKDIR");
        TransferActive = false;
        Transfer = TransferState{};
    }
    std::string Download() const { return rig.OurDir() + "/dl"; }

    // Reads the line as the receive path does until a trigger fires; the command it
    // posted, or 0 after the time-out.
    int WaitForTrigger(int seconds)
    {
        std::string tail;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const int c = PortGetByte();
            if (c == kNoByte) {
                Sleep(5);
                continue;
            }
            if (c == '\r' || c == '\n') {
                tail.clear();
                continue;
            }
            tail += static_cast<char>(c);
            if (CheckTriggers(tail.c_str(), static_cast<int>(tail.size())))
                return desktop.Posted.empty() ? -1 : desktop.Posted.back().Cmd;
        }
        return 0;
    }

    EngineRig rig{LineFaults{115200, 0, 0}, LineFaults{115200, 0, 0}};
    ScriptedDesktop desktop;
};

TEST_F(ProgramTransfer, PeerRequestStartsTheDownload)
{
    const std::string data = RandomBytes(30000, 21);
    WriteFile(rig.PeerDir() + "/down.bin", data);
    rig.StartPeer({"sz", "-q", "down.bin"});
    ASSERT_EQ(WaitForTrigger(10), CmdAutoDownload);
    CommandAutoDownload();
    EXPECT_EQ(rig.WaitPeer(30000).ExitStatus, 0);
    EXPECT_TRUE(Slurp(Download() + "/down.bin") == data);
}

TEST_F(ProgramTransfer, PeerReadyFrameStartsTheUpload)
{
    const std::string data = RandomBytes(30000, 22);
    WriteFile(rig.OurDir() + "/up.bin", data);
    rig.StartPeer({"rz", "-q"});
    ASSERT_EQ(WaitForTrigger(10), CmdAutoUpload);
    desktop.MultiFileAnswers.push_back(std::vector<std::string>{rig.OurDir() + "/up.bin"});
    CommandAutoUpload();
    EXPECT_EQ(rig.WaitPeer(30000).ExitStatus, 0);
    EXPECT_TRUE(Slurp(rig.PeerDir() + "/up.bin") == data);
}

// A download whose file cannot be created fails, and the sender hears of it at once: the
// cancel sequence reaches the line, not only the engine's host (the sender would
// otherwise wait out its retries, a minute or more).
TEST_F(ProgramTransfer, AFailedDownloadCancelsTheSender)
{
    WriteFile(rig.PeerDir() + "/x.bin", RandomBytes(5000, 24));
    Opt.Protocol = 1;
    rig.StartPeer({"sx", "-q", "x.bin"});
    EXPECT_NE(DownloadFiles(rig.OurDir() + "/no-such-folder/x.bin"), 0);
    const PeerResult peer = rig.WaitPeer(30000);
    EXPECT_GT(peer.ExitStatus, 0) << "the sender was not told (-1: it had to be killed)";
    EXPECT_FALSE(std::filesystem::exists(rig.OurDir() + "/no-such-folder"));
}

// The same for a YMODEM batch, whose failure comes after the sender's header: the file it
// names cannot be created (the download folder is a file), and the sender ends at once
// instead of resending the header until it gives up.
TEST_F(ProgramTransfer, AFailedBatchDownloadCancelsTheSender)
{
    WriteFile(rig.PeerDir() + "/y.bin", RandomBytes(5000, 25));
    WriteFile(rig.OurDir() + "/not-a-folder", "");
    std::snprintf(Opt.DownloadPath, sizeof Opt.DownloadPath, "%s", (rig.OurDir() + "/not-a-folder").c_str());
    Opt.Protocol = 2;
    rig.StartPeer({"sb", "-q", "y.bin"});
    EXPECT_NE(DownloadFiles(std::nullopt), 0);
    const PeerResult peer = rig.WaitPeer(30000);
    EXPECT_GT(peer.ExitStatus, 0) << "the sender was not told (-1: it had to be killed)";
    EXPECT_EQ(Slurp(rig.OurDir() + "/not-a-folder"), "");
}

// A script's upload names its protocol by letter, runs the transfer and reads the
// outcome from lastline; the options are as before afterwards.
TEST_F(ProgramTransfer, ScriptUploadRunsTheProtocolItNames)
{
    const std::string data = RandomBytes(20000, 23);
    WriteFile(rig.OurDir() + "/s.bin", data);
    StartTerminal();
    Opt.Protocol = 1;
    rig.StartPeer({"rz", "-q"});
    const std::string result = rig.OurDir() + "/result.txt";
    WriteFile(rig.OurDir() + "/t.scr", "upload z \"" + rig.OurDir() + "/s.bin\"\n"
                                        "seta r \"%lastline%\"\n"
                                        "openfile \"" + result + "\" w\n"
                                        "putfile \"%r%\"\n"
                                        "closefile\n");
    ASSERT_TRUE(RunScript(rig.OurDir() + "/t.scr"));
    EXPECT_EQ(rig.WaitPeer(30000).ExitStatus, 0);
    EXPECT_TRUE(Slurp(rig.PeerDir() + "/s.bin") == data);
    EXPECT_EQ(Slurp(result).substr(0, 6), "##OK##");
    EXPECT_EQ(Opt.Protocol, 1);
    EXPECT_EQ(ScriptRunning, 0);
    StopTerminal();
}

} // namespace
} // namespace yax::test
