// Transfers against the lrzsz programs over the simulated line, both directions, clean
// and noisy: files arrive byte-identical; resume, skip, cancel from either side; empty,
// 896- and 2000-byte files; names with directories.
#include "tests/engines/EngineRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace yax::test {
namespace {

constexpr long kRate = 115200;

LineFaults Line(long flipEvery = 0, long dropEvery = 0, long rate = kRate)
{
    LineFaults f;
    f.Baud = rate;
    f.FlipEvery = flipEvery;
    f.DropEvery = dropEvery;
    return f;
}

bool Same(const std::string& path, const std::string& bytes)
{
    return std::filesystem::exists(path) && Slurp(path) == bytes;
}

struct Abandon : std::exception {};

// ---- ZMODEM.

TEST(ZmodemWithLrzsz, SendBatchCleanAndNoisy)
{
    for (int noisy = 0; noisy < 2; ++noisy) {
        EngineRig rig(noisy ? Line(5000, 30000) : Line(), noisy ? Line(5000) : Line(), 3);
        const std::string files[] = {RandomBytes(896, 1), RandomBytes(2000, 2), RandomBytes(60000, 3)};
        std::vector<std::string> names;
        for (int i = 0; i < 3; ++i) {
            names.push_back(rig.OurDir() + "/f" + std::to_string(i) + ".bin");
            WriteFile(names.back(), files[i]);
        }
        names.push_back(rig.OurDir() + "/empty.bin");
        WriteFile(names.back(), "");
        rig.StartPeer({"rz", "-q"});
        const int rc = rig.Send("sz", "-b", names, kRate);
        const PeerResult peer = rig.WaitPeer();
        EXPECT_EQ(rc, 1) << "the empty file is not sent\n" << rig.MessageText();
        EXPECT_EQ(peer.ExitStatus, 0) << peer.Output;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(Same(rig.PeerDir() + "/f" + std::to_string(i) + ".bin", files[i])) << noisy << " " << i;
        if (noisy) {
            EXPECT_GT(rig.Line().Flipped(0), 0);
        }
    }
}

TEST(ZmodemWithLrzsz, ReceiveBatchCleanAndNoisy)
{
    for (int noisy = 0; noisy < 2; ++noisy) {
        // lrzsz's sender runs far ahead of the line on a pseudo-terminal, so each error
        // costs it the rest of the file: the noisy run is kept small.
        EngineRig rig(noisy ? Line(5000) : Line(), noisy ? Line(20000, 40000) : Line(), 4);
        const std::string files[] = {RandomBytes(896, 4), RandomBytes(2000, 5), RandomBytes(noisy ? 30000 : 60000, 6),
                                     ""};
        const char* names[] = {"a.bin", "b.bin", "c.bin", "empty.bin"};
        for (int i = 0; i < 4; ++i)
            WriteFile(rig.PeerDir() + "/" + names[i], files[i]);
        rig.StartPeer({"sz", "-q", "a.bin", "b.bin", "c.bin", "empty.bin"});
        const int rc = rig.Receive("rz", "-b", rig.OurDir(), kRate);
        const PeerResult peer = rig.WaitPeer();
        EXPECT_EQ(rc, 0) << rig.MessageText();
        EXPECT_EQ(peer.ExitStatus, 0) << peer.Output;
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Same(rig.OurDir() + "/" + names[i], files[i])) << noisy << " " << names[i];
        if (noisy) {
            EXPECT_GT(rig.Line().Flipped(1), 0);
        }
    }
}

TEST(ZmodemWithLrzsz, NamesWithDirectoriesStayInsideTheDownloadDirectory)
{
    EngineRig rig(Line(), Line());
    const std::string data = RandomBytes(3000, 7);
    WriteFile(rig.PeerDir() + "/sub/dir/inner.bin", data);
    WriteFile(rig.PeerDir() + "/x/outside.bin", data);
    // "x/../../outside.bin" would leave the download directory: it is skipped.
    rig.StartPeer({"sz", "-q", "-f", "sub/dir/inner.bin", "x/../../outside.bin"});
    const int rc = rig.Receive("rz", "-b", rig.OurDir(), kRate);
    rig.WaitPeer();
    EXPECT_EQ(rc, 0) << rig.MessageText();
    EXPECT_TRUE(Same(rig.OurDir() + "/sub/dir/inner.bin", data));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(rig.OurDir()).parent_path() / "outside.bin"));
}

TEST(ZmodemWithLrzsz, ResumeAppendsWhatIsMissing)
{
    EngineRig rig(Line(), Line());
    const std::string data = RandomBytes(40000, 8);
    WriteFile(rig.PeerDir() + "/r.bin", data);
    WriteFile(rig.OurDir() + "/r.bin", data.substr(0, 30000));
    rig.StartPeer({"sz", "-q", "r.bin"});
    const int rc = rig.Receive("rz", "-b", rig.OurDir(), kRate,
                               [](DescriptorHost& h) { h.IfExists = DescriptorHost::Existing::Resume; });
    rig.WaitPeer();
    EXPECT_EQ(rc, 0) << rig.MessageText();
    EXPECT_TRUE(Same(rig.OurDir() + "/r.bin", data));
    EXPECT_LT(rig.Line().Carried(1), 20000);  // only the missing part crossed the line
}

TEST(ZmodemWithLrzsz, SkippedFileLeavesItAndTheBatchGoesOn)
{
    EngineRig rig(Line(), Line());
    const std::string one = RandomBytes(5000, 9), two = RandomBytes(5000, 10);
    WriteFile(rig.PeerDir() + "/one.bin", one);
    WriteFile(rig.PeerDir() + "/two.bin", two);
    WriteFile(rig.OurDir() + "/one.bin", "mine");
    rig.StartPeer({"sz", "-q", "one.bin", "two.bin"});
    const int rc = rig.Receive("rz", "-b", rig.OurDir(), kRate,
                               [](DescriptorHost& h) { h.IfExists = DescriptorHost::Existing::Skip; });
    rig.WaitPeer();
    EXPECT_EQ(rc, 0) << rig.MessageText();
    EXPECT_EQ(Slurp(rig.OurDir() + "/one.bin"), "mine");
    EXPECT_TRUE(Same(rig.OurDir() + "/two.bin", two));
}

TEST(ZmodemWithLrzsz, CancelFromOurSideStopsThePeer)
{
    for (int sending = 0; sending < 2; ++sending) {
        EngineRig rig(Line(), Line());
        const std::string data = RandomBytes(200000, 11);
        const auto abandon = [](DescriptorHost& h) {
            h.OnProgress = [](long pos) {
                if (pos > 20000)
                    throw Abandon();
            };
        };
        // What the transfer frame does on a user abort: the cancel sequence.
        const auto cancel = [&](const std::string& device) {
            const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
            const std::string seq = std::string(10, '\x18') + std::string(10, '\b');
            EXPECT_EQ(::write(fd, seq.data(), seq.size()), static_cast<ssize_t>(seq.size()));
            ::close(fd);
        };
        if (sending) {
            WriteFile(rig.OurDir() + "/big.bin", data);
            rig.StartPeer({"rz", "-q"});
            EXPECT_THROW(rig.Send("sz", "-b", {rig.OurDir() + "/big.bin"}, kRate, abandon), Abandon);
        } else {
            WriteFile(rig.PeerDir() + "/big.bin", data);
            rig.StartPeer({"sz", "-q", "big.bin"});
            EXPECT_THROW(rig.Receive("rz", "-b", rig.OurDir(), kRate, abandon), Abandon);
        }
        cancel(rig.Line().PathA());
        const PeerResult peer = rig.WaitPeer(30000);
        EXPECT_NE(peer.ExitStatus, 0) << sending;
        EXPECT_NE(peer.ExitStatus, -1) << "the peer did not notice the cancel";
    }
}

TEST(ZmodemWithLrzsz, CancelFromThePeerEndsOurTransferFailed)
{
    EngineRig rig(Line(), Line());
    // Far more than the line carries before the deadline below (about 87 s at the
    // rate), so ending in time shows the cancel was taken, even on a loaded machine.
    WriteFile(rig.PeerDir() + "/big.bin", RandomBytes(1000000, 12));
    rig.StartPeer({"sz", "-q", "big.bin"});
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        rig.SignalPeer(SIGTERM);  // lrzsz sends its cancel sequence and quits
    });
    const auto start = std::chrono::steady_clock::now();
    const int rc = rig.Receive("rz", "-b", rig.OurDir(), kRate);
    killer.join();
    rig.WaitPeer();
    EXPECT_EQ(rc, 128);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(45));
}

// ---- XMODEM and YMODEM.

TEST(XmodemWithLrzsz, BothDirections)
{
    // rx keeps the pad bytes: the sizes are whole 128-byte blocks.
    const std::string data = RandomBytes(2048, 13);
    {
        EngineRig rig(Line(), Line());
        WriteFile(rig.OurDir() + "/x.bin", data);
        rig.StartPeer({"rx", "-q", "-c", "x.bin"});
        EXPECT_EQ(rig.Send("sx", "-bk", {rig.OurDir() + "/x.bin"}, kRate), 0) << rig.MessageText();
        EXPECT_EQ(rig.WaitPeer().ExitStatus, 0);
        EXPECT_TRUE(Same(rig.PeerDir() + "/x.bin", data));
    }
    {
        // The sender pads the last block; chopping takes the pad off again.
        const std::string odd = RandomBytes(2000, 14) + "end";
        EngineRig rig(Line(), Line());
        WriteFile(rig.PeerDir() + "/x.bin", odd);
        rig.StartPeer({"sx", "-q", "-k", "x.bin"});
        EXPECT_EQ(rig.Receive("rx", "-bCc", "x.bin", kRate), 0) << rig.MessageText();
        EXPECT_EQ(rig.WaitPeer().ExitStatus, 0);
        EXPECT_TRUE(Same(rig.OurDir() + "/x.bin", odd));
    }
}

TEST(YmodemWithLrzsz, BatchBothDirectionsIncludingNoise)
{
    const std::string files[] = {RandomBytes(896, 15), RandomBytes(2000, 16), RandomBytes(30000, 17)};
    const char* names[] = {"a.bin", "b.bin", "c.bin"};
    for (int noisy = 0; noisy < 2; ++noisy) {
        {
            EngineRig rig(Line(noisy ? 20000 : 0), Line(), 5);
            std::vector<std::string> paths;
            for (int i = 0; i < 3; ++i) {
                paths.push_back(rig.OurDir() + "/" + names[i]);
                WriteFile(paths.back(), files[i]);
            }
            rig.StartPeer({"rb", "-q"});
            EXPECT_EQ(rig.Send("sb", "-bk", paths, kRate), 0) << rig.MessageText();
            EXPECT_EQ(rig.WaitPeer().ExitStatus, 0);
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(Same(rig.PeerDir() + "/" + names[i], files[i])) << noisy << names[i];
        }
        {
            EngineRig rig(Line(), noisy ? Line(20000) : Line(), 6);
            for (int i = 0; i < 3; ++i)
                WriteFile(rig.PeerDir() + "/" + names[i], files[i]);
            rig.StartPeer({"sb", "-q", "-k", "a.bin", "b.bin", "c.bin"});
            EXPECT_EQ(rig.Receive("rb", "-b", rig.OurDir(), kRate), 0) << rig.MessageText();
            EXPECT_EQ(rig.WaitPeer().ExitStatus, 0);
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(Same(rig.OurDir() + "/" + names[i], files[i])) << noisy << names[i];
        }
    }
}

} // namespace
} // namespace yax::test
