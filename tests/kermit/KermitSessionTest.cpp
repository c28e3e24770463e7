// The state machines over a memory line whose remote side is scripted: what our side
// writes is read back packet by packet. Covers the cases a real peer seldom shows: a
// repeated data packet, a file system that takes only short names, hostile file
// names, the user's cancel, the packet length the remote asked for, the profile item.
#include "plugins/kermit/KermitCodec.h"
#include "plugins/kermit/KermitPlugin.h"
#include "plugins/kermit/KermitSession.h"
#include "tests/kermit/KermitTestPackets.h"
#include "tests/kermit/MemoryPipHost.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

namespace yax::test {
namespace {

using namespace yax::kermit;

KermitSettings Settings(bool eightBit = true)
{
    KermitSettings s = DefaultSettings();
    s.EightBit = eightBit ? 1 : 0;
    s.Timeout = 1;
    return s;
}

std::string Types(const std::vector<SeenPacket>& seen)
{
    std::string t;
    for (const auto& p : seen)
        t += p.Type;
    return t;
}

class CountingProgress : public KermitProgress {
public:
    int CancelAfter = -1;   // asks to cancel after this many Cancelled() calls
    int Calls = 0;
    std::vector<std::string> Infos;
    void ShowInfo(const std::string& info) override { Infos.push_back(info); }
    bool Cancelled() override { return CancelAfter >= 0 && ++Calls > CancelAfter; }
};

TEST(KermitReceive, RepeatedDataPacketIsAcknowledgedAgainButWrittenOnce)
{
    TempDir dir;
    MemoryPipHost mem;
    std::strcpy(mem.Host.downloadPath, dir.Path().c_str());
    mem.Input = RemotePacket('S', 0, RemoteInitData()) + RemotePacket('F', 1, "DATA.BIN")
        + RemotePacket('D', 2, "first#J") + RemotePacket('D', 2, "first#J") + RemotePacket('D', 3, "second")
        + RemotePacket('Z', 4, "") + RemotePacket('B', 5, "");
    KermitSession session(mem.Host, Settings(), nullptr);
    ASSERT_TRUE(session.Receive(nullptr)) << session.Error();
    EXPECT_EQ(ReadFile(dir.Path("DATA.BIN")), "first\nsecond");
    // First a NAK asking for the Send-Init, then an ACK for every packet.
    const auto seen = ReadBack(mem.Output);
    ASSERT_EQ(Types(seen), "NYYYYYYY");
    const int seqs[] = {0, 0, 1, 2, 2, 3, 4, 5};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(seen[i].Seq, seqs[i]) << i;
    EXPECT_TRUE(seen[4].Data.empty()) << "the repeated packet's ACK carries no data";
    EXPECT_EQ(session.Info(), "File transfer complete!");
}

TEST(KermitReceive, SlidingWindowTakesEarlyPacketsInOrderAndRepeatsOnce)
{
    TempDir dir;
    MemoryPipHost mem;
    std::strcpy(mem.Host.downloadPath, dir.Path().c_str());
    // Packet 3 is lost on its first way and comes after 4; 3 then comes a second time.
    mem.Input = RemotePacket('S', 0, RemoteInitData(94, true, 2)) + RemotePacket('F', 1, "W.BIN", 3)
        + RemotePacket('D', 2, "two,", 3) + RemotePacket('D', 4, "four", 3) + RemotePacket('D', 3, "three,", 3)
        + RemotePacket('D', 3, "three,", 3) + RemotePacket('Z', 5, "", 3) + RemotePacket('B', 6, "", 3);
    KermitSession session(mem.Host, Settings(), nullptr);
    ASSERT_TRUE(session.Receive(nullptr)) << session.Error();
    EXPECT_EQ(session.Link().Window, 2);
    EXPECT_EQ(session.Link().CheckType, 3);
    EXPECT_EQ(ReadFile(dir.Path("W.BIN")), "two,three,four");
    std::string answers;
    for (const auto& p : ReadBack(mem.Output, 3))
        answers += p.Type + std::to_string(p.Seq) + " ";
    EXPECT_EQ(answers, "N0 Y0 Y1 Y2 N3 Y4 Y3 Y3 Y5 Y6 ");
}

TEST(KermitReceive, TextModeDropsCarriageReturns)
{
    TempDir dir;
    MemoryPipHost mem;
    std::strcpy(mem.Host.downloadPath, dir.Path().c_str());
    mem.Input = RemotePacket('S', 0, RemoteInitData()) + RemotePacket('F', 1, "T.TXT")
        + RemotePacket('D', 2, "one#M#Jtwo#M#J") + RemotePacket('Z', 3, "") + RemotePacket('B', 4, "");
    KermitSession session(mem.Host, Settings(false), nullptr);
    ASSERT_TRUE(session.Receive(nullptr)) << session.Error();
    EXPECT_EQ(ReadFile(dir.Path("T.TXT")), "one\ntwo\n");
}

TEST(KermitReceive, LongNameRefusedIsCreatedUnderItsShortName)
{
    TempDir dir;
    MemoryPipHost mem;
    std::strcpy(mem.Host.downloadPath, (dir.Path() + "/").c_str());
    // A file system that takes only 8.3 names.
    mem.Refuse = [](const std::string& path) {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        const std::size_t dot = name.find('.');
        return (dot == std::string::npos ? name.size() : dot) > 8 || (dot != std::string::npos && name.size() - dot > 4);
    };
    mem.Input = RemotePacket('S', 0, RemoteInitData()) + RemotePacket('F', 1, "QUARTERLYREPORT.TEXT")
        + RemotePacket('D', 2, "q") + RemotePacket('Z', 3, "") + RemotePacket('B', 4, "");
    KermitSession session(mem.Host, Settings(), nullptr);
    ASSERT_TRUE(session.Receive(nullptr)) << session.Error();
    EXPECT_EQ(ReadFile(dir.Path("QUARTERL.TEX")), "q");
}

TEST(KermitReceive, HostileNamesStayInsideOrAreRefused)
{
    TempDir dir;
    std::filesystem::create_directory(dir.Path("dl"));
    {
        MemoryPipHost mem;
        std::strcpy(mem.Host.downloadPath, dir.Path("dl").c_str());
        mem.Input = RemotePacket('S', 0, RemoteInitData()) + RemotePacket('F', 1, "../escape.txt")
            + RemotePacket('D', 2, "x") + RemotePacket('Z', 3, "") + RemotePacket('B', 4, "");
        KermitSession session(mem.Host, Settings(), nullptr);
        ASSERT_TRUE(session.Receive(nullptr)) << session.Error();
        EXPECT_TRUE(std::filesystem::exists(dir.Path("dl/escape.txt")));
        EXPECT_FALSE(std::filesystem::exists(dir.Path("escape.txt")));
    }
    {
        MemoryPipHost mem;
        std::strcpy(mem.Host.downloadPath, dir.Path("dl").c_str());
        mem.Input = RemotePacket('S', 0, RemoteInitData()) + RemotePacket('F', 1, "..");
        KermitSession session(mem.Host, Settings(), nullptr);
        EXPECT_FALSE(session.Receive(nullptr));
        EXPECT_EQ(session.Info(), "File transfer failed!");
        // The sender is told instead of retrying into the void.
        const auto seen = ReadBack(mem.Output);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().Type, 'E');
    }
}

TEST(KermitReceive, CancelSendsExactlyOneErrorPacket)
{
    TempDir dir;
    MemoryPipHost mem;
    std::strcpy(mem.Host.downloadPath, dir.Path().c_str());
    mem.Input = RemotePacket('S', 0, RemoteInitData()) + RemotePacket('F', 1, "C.BIN");
    for (int i = 0; i < 40; ++i)
        mem.Input += RemotePacket('D', (2 + i) % 64, std::string(80, 'c'));
    CountingProgress progress;
    progress.CancelAfter = 600;
    KermitSession session(mem.Host, Settings(), &progress);
    EXPECT_FALSE(session.Receive(nullptr));
    const auto seen = ReadBack(mem.Output);
    int errors = 0;
    for (const auto& p : seen)
        errors += p.Type == 'E';
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(seen.back().Type, 'E');
    EXPECT_EQ(session.Info(), "File transfer failed!");
    EXPECT_LT(mem.InputPos, mem.Input.size()) << "the cancel stopped the reading";
}

TEST(KermitSend, DataPacketsFitTheRemotesLengthAndCarryTheFile)
{
    TempDir dir;
    std::string content;
    for (int i = 0; i < 3000; ++i)
        content += static_cast<char>(i * 7);
    WriteFile(dir.Path("out.bin"), content);
    for (int maxl : {94, 40}) {
        MemoryPipHost mem;
        // The remote acknowledges whatever comes, in order: its ACKs are queued for
        // the numbers our side will use.
        mem.Input = RemotePacket('Y', 0, RemoteInitData(maxl));
        for (int n = 1; n < 200; ++n)
            mem.Input += RemotePacket('Y', n % 64, "");
        const std::string name = dir.Path("out.bin");
        char* list[] = {const_cast<char*>(name.c_str()), nullptr};
        KermitSession session(mem.Host, Settings(), nullptr);
        ASSERT_TRUE(session.Send(list)) << session.Error();
        const auto seen = ReadBack(mem.Output);
        ASSERT_GE(seen.size(), 5u);
        EXPECT_EQ(seen[0].Type, 'S');
        EXPECT_EQ(seen[1].Type, 'F');
        EXPECT_EQ(seen[1].Data, "out.bin");
        std::string data;
        for (const auto& p : seen)
            if (p.Type == 'D') {
                EXPECT_LE(static_cast<int>(p.Data.size()), maxl - 8);
                EXPECT_LE(p.Len, maxl);
                data += p.Data;
            }
        std::string decoded;
        DecodeData(reinterpret_cast<const uint8_t*>(data.data()), static_cast<int>(data.size()), '#', false, decoded);
        EXPECT_EQ(decoded, content);
        EXPECT_EQ(Types(seen).substr(seen.size() - 2), "ZB");
    }
}

TEST(KermitSend, SlidingWindowSendsAgainWhatWasNaked)
{
    TempDir dir;
    std::string content(5000, 'w');
    WriteFile(dir.Path("w.bin"), content);
    MemoryPipHost mem;
    // Window of 2, long packets of 2000: data packets 2, 3, 4 carry the file. The
    // remote NAKs 3 once.
    mem.Input = RemotePacket('Y', 0, RemoteInitData(94, true, 2)) + RemotePacket('Y', 1, "", 3)
        + RemotePacket('Y', 2, "", 3) + RemotePacket('N', 3, "", 3) + RemotePacket('Y', 3, "", 3)
        + RemotePacket('Y', 4, "", 3) + RemotePacket('Y', 5, "", 3) + RemotePacket('Y', 6, "", 3);
    const std::string name = dir.Path("w.bin");
    char* list[] = {const_cast<char*>(name.c_str()), nullptr};
    KermitSession session(mem.Host, Settings(), nullptr);
    ASSERT_TRUE(session.Send(list)) << session.Error();
    std::string sent;
    std::map<int, std::string> data;
    for (const auto& p : ReadBack(mem.Output, 3)) {
        sent += p.Type + std::to_string(p.Seq) + " ";
        if (p.Type == 'D')
            data[p.Seq] = p.Data;
    }
    EXPECT_EQ(sent, "S0 F1 D2 D3 D4 D3 Z5 B6 ");
    EXPECT_EQ(data[2] + data[3] + data[4], content);
}

TEST(KermitSend, TextModeSendsLineEndsAsCrLf)
{
    TempDir dir;
    WriteFile(dir.Path("t.txt"), "ab\ncd\n");
    MemoryPipHost mem;
    mem.Input = RemotePacket('Y', 0, RemoteInitData());
    for (int n = 1; n < 6; ++n)
        mem.Input += RemotePacket('Y', n, "");
    const std::string name = dir.Path("t.txt");
    char* list[] = {const_cast<char*>(name.c_str()), nullptr};
    KermitSession session(mem.Host, Settings(false), nullptr);
    ASSERT_TRUE(session.Send(list)) << session.Error();
    const auto seen = ReadBack(mem.Output);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[2].Type, 'D');
    EXPECT_EQ(seen[2].Data, "ab#M#Jcd#M#J");
}

TEST(KermitSend, NoAnswerEndsAfterTheAttemptsAndAMissingFileFails)
{
    TempDir dir;
    {
        MemoryPipHost mem;
        const std::string name = dir.Path("none");
        char* list[] = {const_cast<char*>(name.c_str()), nullptr};
        KermitSession session(mem.Host, Settings(), nullptr);
        EXPECT_FALSE(session.Send(list));
        EXPECT_EQ(Types(ReadBack(mem.Output)), "SSSSSS") << "six attempts";
    }
    {
        MemoryPipHost mem;
        mem.Input = RemotePacket('Y', 0, RemoteInitData());
        const std::string name = dir.Path("missing.bin");
        char* list[] = {const_cast<char*>(name.c_str()), nullptr};
        KermitSession session(mem.Host, Settings(), nullptr);
        EXPECT_FALSE(session.Send(list));
        EXPECT_EQ(session.Info(), "File transfer failed!");
    }
}

TEST(KermitSend, ALineThatTakesNothingEndsTheTransferAtOnce)
{
    TempDir dir;
    WriteFile(dir.Path("x.bin"), "x");
    MemoryPipHost mem;
    mem.Host.write = [](const char*, int) { return -1; };
    mem.Input = RemotePacket('Y', 0, RemoteInitData());
    const std::string name = dir.Path("x.bin");
    char* list[] = {const_cast<char*>(name.c_str()), nullptr};
    KermitSession session(mem.Host, Settings(), nullptr);
    EXPECT_FALSE(session.Send(list));
    EXPECT_EQ(session.Error(), "The line takes no more data");
    EXPECT_EQ(mem.InputPos, 0u) << "no answer is awaited for a packet that never left";
}

TEST(KermitEntries, DescriptorProfileItemAndLineFrame)
{
    MemoryPipHost mem;
    PipDescriptor self{};
    ASSERT_EQ(KermitIntro(&mem.Host, &self), 0);
    EXPECT_EQ(self.flags, 0x501A);
    EXPECT_STREQ(self.name, "Kermit");
    EXPECT_STREQ(self.customLabel, "Server...");
    EXPECT_EQ(std::string(self.downloadTrigger), std::string("\x01\xFF S"));

    // An item with a control character as prefix and no timeout is taken with those
    // two fields at their defaults; auto download off clears the trigger.
    KermitSettings stored = DefaultSettings();
    stored.QuoteChar = 2;
    stored.Timeout = 0;
    stored.AutoDownload = 0;
    stored.PacketBytes = 60;
    mem.ProfileItem.assign(reinterpret_cast<const char*>(&stored), sizeof stored);
    mem.HasProfileItem = true;
    ASSERT_EQ(KermitInit(&mem.Host, &self), 0);
    const KermitSettings* s = SettingsOf(&self);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->QuoteChar, '#');
    EXPECT_EQ(s->Timeout, 5);
    EXPECT_EQ(s->PacketBytes, 60);
    EXPECT_EQ(self.downloadTrigger[0], 0);

    KermitSettings entered = *s;
    entered.AutoDownload = 1;
    ASSERT_EQ(KermitStoreSettings(&mem.Host, &self, entered), 0);
    ASSERT_EQ(mem.ProfileItem.size(), 40u);
    EXPECT_EQ(std::string(self.downloadTrigger), std::string("\x01\xFF S"));

    // A 7E1 line goes to 8N1 for an 8-bit transfer and back after it.
    mem.LineParams = "002400-7E1";
    mem.Input = RemotePacket('B', 0, "");
    KermitReceiveFiles(&mem.Host, &self, nullptr, nullptr);
    EXPECT_EQ(mem.LastSetParams, "002400-7E1");
    ASSERT_EQ(KermitCleanup(&mem.Host, &self), 0);
    EXPECT_EQ(self.settings, nullptr);

    PipHost old = mem.Host;
    old.version = 0x13;
    EXPECT_EQ(KermitIntro(&old, &self), 1);
    EXPECT_EQ(KermitInit(&old, &self), 1);
}

TEST(KermitServer, GenericCommandsWaitForTheAck)
{
    MemoryPipHost mem;
    mem.Input = RemotePacket('Y', 0, "");
    KermitSession session(mem.Host, Settings(), nullptr);
    EXPECT_TRUE(session.Generic('F'));
    EXPECT_EQ(mem.Output, std::string("\x01$ GF4\r"));

    MemoryPipHost silent;
    KermitSession none(silent.Host, Settings(), nullptr);
    EXPECT_FALSE(none.Generic('L'));
    EXPECT_EQ(silent.Output.substr(0, 7), std::string("\x01$ GL:\r"));
}

} // namespace
} // namespace yax::test
