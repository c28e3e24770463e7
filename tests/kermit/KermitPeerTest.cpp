// Transfers with C-Kermit over pseudo-terminals through the real host services and
// port driver: both directions, one and several files, binary and 7-bit text, as a
// client of a C-Kermit server, and on a line that flips bits and drops bytes.
#include "plugins/kermit/KermitSession.h"
#include "tests/kermit/KermitLine.h"
#include "tests/support/RandomBytes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <random>

namespace yax::test {
namespace {

std::string EveryByte()
{
    std::string s;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 256; ++i)
            s += static_cast<char>(i);
    return s;
}

// Compares without printing whole files.
::testing::AssertionResult Same(const std::string& path, const std::string& expected)
{
    if (!std::filesystem::exists(path))
        return ::testing::AssertionFailure() << path << " is missing";
    const std::string got = ReadFile(path);
    if (got == expected)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << path << ": " << got.size() << " bytes, expected " << expected.size()
                                         << ", first difference at " << at;
}

// C-Kermit sends file names in its common form, in capitals; they arrive as sent.
std::string Upper(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string Text(int lines)
{
    std::string s;
    for (int i = 0; i < lines; ++i)
        s += "Line " + std::to_string(i) + " of the text, with # and ~ in it\n";
    return s;
}

TEST(KermitWithCKermit, SendsSeveralBinaryFiles)
{
    KermitLine k;
    ASSERT_TRUE(k.Ready()) << k.Why();
    const std::string files[] = {EveryByte(), RandomBytes(60000, 1), "", "x"};
    const char* names[] = {"every.bin", "random.bin", "empty.bin", "one.bin"};
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i) {
        WriteFile(k.Upload(names[i]), files[i]);
        paths.push_back(k.Upload(names[i]));
    }
    ASSERT_TRUE(k.StartPeer({"-i", "-r"}));
    EXPECT_EQ(k.Send(paths), 0) << k.Rig.ScreenText();
    EXPECT_EQ(k.WaitPeer(), 0) << k.Peer.Messages();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Same(k.PeerFile(names[i]), files[i])) << names[i];
    EXPECT_TRUE(k.Rig.ScreenText().find("Kermit:") == std::string::npos) << k.Rig.ScreenText();
}

TEST(KermitWithCKermit, ReceivesOneAndSeveralBinaryFiles)
{
    for (int several = 0; several < 2; ++several) {
        KermitLine k;
        ASSERT_TRUE(k.Ready()) << k.Why();
        const std::string files[] = {RandomBytes(50000, 2), EveryByte(), ""};
        const char* names[] = {"big.bin", "every.bin", "empty.bin"};
        std::vector<std::string> args = {"-i", "-s"};
        for (int i = 0; i < (several ? 3 : 1); ++i) {
            WriteFile(k.PeerFile(names[i]), files[i]);
            args.push_back(names[i]);
        }
        ASSERT_TRUE(k.StartPeer(args));
        EXPECT_EQ(k.Receive(), 0) << k.Rig.ScreenText();
        EXPECT_EQ(k.WaitPeer(), 0) << k.Peer.Messages();
        for (int i = 0; i < (several ? 3 : 1); ++i)
            EXPECT_TRUE(Same(k.Download(Upper(names[i])), files[i])) << names[i];
    }
}

TEST(KermitWithCKermit, ExtensionsWhenOfferedAndBasicPacketsOtherwise)
{
    const std::string data = RandomBytes(20000, 9);
    for (int basic = 0; basic < 2; ++basic) {
        KermitLine k;
        ASSERT_TRUE(k.Ready()) << k.Why();
        WriteFile(k.Upload("x.bin"), data);
        // A C-Kermit held to short packets and no window (the block check is the
        // sender's choice: it still agrees to the CRC we ask for).
        ASSERT_TRUE(k.StartPeer(basic ? std::vector<std::string>{"-i", "-C",
                                                                 "set receive packet-length 90, set window 1, "
                                                                 "receive, exit"}
                                      : std::vector<std::string>{"-i", "-r"}));
        kermit::KermitSession session(k.Rig.Host, k.Settings(), nullptr);
        std::string name = k.Upload("x.bin");
        char* list[] = {name.data(), nullptr};
        EXPECT_TRUE(session.Send(list)) << session.Error();
        EXPECT_EQ(k.WaitPeer(), 0) << k.Peer.Messages();
        EXPECT_TRUE(Same(k.PeerFile("x.bin"), data));
        const kermit::LinkParams link = session.Link();
        EXPECT_EQ(link.LongPackets, !basic);
        EXPECT_EQ(link.CheckType, 3);
        EXPECT_EQ(link.Window, basic ? 1 : 2);
        EXPECT_LE(link.MaxLength, basic ? 90 : 4000);
    }
}

TEST(KermitWithCKermit, SevenBitTextModeBothWays)
{
    const std::string text = Text(400);
    {
        KermitLine k;
        ASSERT_TRUE(k.Ready()) << k.Why();
        k.Settings().EightBit = 0;
        WriteFile(k.Upload("notes.txt"), text);
        ASSERT_TRUE(k.StartPeer({"-T", "-r"}));
        EXPECT_EQ(k.Send({k.Upload("notes.txt")}), 0) << k.Rig.ScreenText();
        EXPECT_EQ(k.WaitPeer(), 0) << k.Peer.Messages();
        EXPECT_TRUE(Same(k.PeerFile("notes.txt"), text));
    }
    {
        KermitLine k;
        ASSERT_TRUE(k.Ready()) << k.Why();
        k.Settings().EightBit = 0;
        WriteFile(k.PeerFile("notes.txt"), text);
        ASSERT_TRUE(k.StartPeer({"-T", "-s", "notes.txt"}));
        EXPECT_EQ(k.Receive(), 0) << k.Rig.ScreenText();
        EXPECT_EQ(k.WaitPeer(), 0) << k.Peer.Messages();
        EXPECT_TRUE(Same(k.Download("NOTES.TXT"), text));
    }
}

TEST(KermitWithCKermit, ClientOfAServerGetFinishAndLogout)
{
    {
        KermitLine k;
        ASSERT_TRUE(k.Ready()) << k.Why();
        const std::string data = RandomBytes(30000, 3);
        WriteFile(k.PeerFile("served.bin"), data);
        ASSERT_TRUE(k.StartPeer({"-i", "-x"}));
        EXPECT_EQ(k.Receive("served.bin"), 0) << k.Rig.ScreenText();
        EXPECT_TRUE(Same(k.Download("SERVED.BIN"), data));
        // A file the server does not have: its error packet ends the GET.
        EXPECT_NE(k.Receive("missing.bin"), 0);
        EXPECT_FALSE(std::filesystem::exists(k.Download("MISSING.BIN")));
        // A server that refuses LOGOUT says why, and that is not taken for success.
        EXPECT_NE(k.ServerCommand('L'), 0);
        EXPECT_NE(k.Rig.ScreenText().find("BYE disabled"), std::string::npos) << k.Rig.ScreenText();
        EXPECT_EQ(k.ServerCommand('F'), 0);
        // The server ends by itself (its status counts the refused requests).
        EXPECT_GE(k.WaitPeer(20000), 0) << "FINISH ends the server\n" << k.Peer.Messages();
    }
    {
        KermitLine k;
        ASSERT_TRUE(k.Ready()) << k.Why();
        ASSERT_TRUE(k.StartPeer({"-i", "-C", "enable bye, server"}));
        EXPECT_EQ(k.ServerCommand('L'), 0) << k.Rig.ScreenText();
        EXPECT_GE(k.WaitPeer(20000), 0) << "LOGOUT ends the server\n" << k.Peer.Messages();
    }
}

TEST(KermitWithCKermit, NoisyLineBothWays)
{
    const std::string data = RandomBytes(60000, 4);
    {
        KermitLine k(Line115200(15000, 40000), Line115200(3000, 0), 5);
        ASSERT_TRUE(k.Ready()) << k.Why();
        WriteFile(k.Upload("noisy.bin"), data);
        ASSERT_TRUE(k.StartPeer({"-i", "-r"}));
        EXPECT_EQ(k.Send({k.Upload("noisy.bin")}), 0) << k.Rig.ScreenText();
        EXPECT_EQ(k.WaitPeer(120000), 0) << k.Peer.Messages();
        EXPECT_TRUE(Same(k.PeerFile("noisy.bin"), data));
        EXPECT_GT(k.Line.Flipped(0) + k.Line.Dropped(0), 0);
    }
    {
        KermitLine k(Line115200(3000, 0), Line115200(15000, 40000), 6);
        ASSERT_TRUE(k.Ready()) << k.Why();
        WriteFile(k.PeerFile("noisy.bin"), data);
        ASSERT_TRUE(k.StartPeer({"-i", "-s", "noisy.bin"}));
        EXPECT_EQ(k.Receive(), 0) << k.Rig.ScreenText();
        EXPECT_EQ(k.WaitPeer(120000), 0) << k.Peer.Messages();
        EXPECT_TRUE(Same(k.Download("NOISY.BIN"), data));
        EXPECT_GT(k.Line.Flipped(1) + k.Line.Dropped(1), 0);
    }
}

} // namespace
} // namespace yax::test
