// The senders' and receivers' rules against scripted peers over memory: subpacket ends
// and lengths, buffer re-use, block sizes, remote commands, end-of-file positions.
#include "tests/engines/MemoryHost.h"
#include "transfer/engines/BatchReceiver.h"
#include "transfer/engines/BatchSender.h"

#include <gtest/gtest.h>

#include <random>

namespace yax::test {
namespace {

// Writes what a peer would send, with the frame layer itself.
struct Script {
    MemoryHost host;
    EngineBase engine{host, EngineSettings{}};
    ZFrames frames{engine};

    Script& Hex(int type, uint32_t pos)
    {
        ZHeader h;
        zsetpos(h, pos);
        frames.zshhdr(type, h);
        return *this;
    }
    Script& HexFlags(int type, ZHeader h)
    {
        frames.zshhdr(type, h);
        return *this;
    }
    Script& Bin(int type, ZHeader h)
    {
        frames.zsbhdr(type, h);
        return *this;
    }
    Script& Data(const std::string& d, uint8_t end)
    {
        frames.zsdata(reinterpret_cast<const uint8_t*>(d.data()), static_cast<int>(d.size()), end);
        return *this;
    }
    Script& Raw(const std::string& s)
    {
        host.Output += s;
        return *this;
    }
    std::string Bytes() const { return host.Output; }
};

ZHeader Pos(uint32_t p)
{
    ZHeader h;
    zsetpos(h, p);
    return h;
}

std::string Random(std::size_t n)
{
    std::mt19937 r(7);
    std::string s(n, 0);
    for (auto& c : s)
        c = static_cast<char>(r());
    return s;
}

// What a ZMODEM sender put on the line: each subpacket's length and end, and the data.
struct Decoded {
    std::vector<std::pair<int, char>> Subpackets;
    std::vector<std::pair<int, uint32_t>> Headers;
    std::string Data;
};

Decoded Decode(const std::string& wire)
{
    Decoded d;
    MemoryHost host;
    host.Input = wire;
    EngineBase engine(host, EngineSettings{});
    ZFrames frames(engine);
    ZHeader h{};
    for (;;) {
        const int type = frames.zgethdr(h, false);
        if (type < 0)
            break;
        d.Headers.emplace_back(type, frames.RxPos);
        if (type != ZDATA && type != ZFILE)
            continue;
        for (;;) {
            uint8_t buf[8192];
            const int end = frames.zrdata(buf, sizeof buf);
            if (end < kGotOr)
                return d;
            d.Subpackets.emplace_back(frames.RxCount, static_cast<char>(end & 0xFF));
            if (type == ZDATA)
                d.Data.append(reinterpret_cast<char*>(buf), static_cast<std::size_t>(frames.RxCount));
            if ((end & 0xFF) == ZCRCE || (end & 0xFF) == ZCRCW)
                break;
        }
    }
    return d;
}

std::string Ends(const Decoded& d)
{
    std::string s;
    for (std::size_t i = 1; i < d.Subpackets.size(); ++i)  // the first is the ZFILE block
        s += d.Subpackets[i].second;
    return s;
}

struct ZSend {
    MemoryHost host;
    int result = 0;
    Decoded wire;

    ZSend(const std::string& file, const std::string& script, long baud = 115200)
    {
        host.SendFile = file;
        host.Input = "**" + script;
        BatchSender sender(host, EngineSettings::FromArguments("sz", "-b", baud));
        result = sender.SendBatch({"file.bin"});
        wire = Decode(host.Output);
    }
};

TEST(ZmodemSender, ReceiverBufferForcesWaitsAndNoLimitStreams)
{
    const std::string file = Random(8192);
    {
        Script s;
        s.HexFlags(ZRINIT, {0x00, 0x08, 0, 0x23}).Hex(ZRPOS, 0);
        for (uint32_t p = 2048; p <= 8192; p += 2048)
            s.Hex(ZACK, p);
        s.Hex(ZRINIT, 0).Hex(ZFIN, 0);
        ZSend z(file, s.Bytes());
        EXPECT_EQ(z.result, 0);
        EXPECT_EQ(Ends(z.wire), "iKiKiKiKh" == std::string() ? "" : std::string("ikikikikh"));
        EXPECT_TRUE(z.wire.Data == file);
    }
    {
        Script s;
        s.HexFlags(ZRINIT, {0, 0, 0, 0x23}).Hex(ZRPOS, 0).Hex(ZRINIT, 0).Hex(ZFIN, 0);
        ZSend z(file, s.Bytes());
        EXPECT_EQ(z.result, 0);
        EXPECT_EQ(Ends(z.wire), "iiiiiiiih");
        EXPECT_TRUE(z.wire.Data == file);
        EXPECT_TRUE(z.host.Output.find("OO") != std::string::npos);
    }
}

// A streaming sender looks at the queue ahead of the line (and the reverse channel)
// after every slice of a subpacket on a real line; when the allowance of about 15 ms is
// many subpackets, every half allowance and at most every 16 KB, as each look costs
// system calls.
TEST(ZmodemSender, LooksAtTheLineBySlicesOrHalfTheAllowance)
{
    struct Case {
        long baud;
        int looks;
    };
    const Case cases[] = {
        {115200, 256},      // 256-byte slices of 64 subpackets
        {4000000, 21},      // every third subpacket (6060 bytes allowed)
        {1000000000, 4},    // every 16 KB
    };
    const std::string file = Random(65536);
    for (const auto& c : cases) {
        Script s;
        s.HexFlags(ZRINIT, {0, 0, 0, 0x23}).Hex(ZRPOS, 0).Hex(ZRINIT, 0).Hex(ZFIN, 0);
        ZSend z(file, s.Bytes(), c.baud);
        EXPECT_EQ(z.result, 0) << c.baud;
        EXPECT_TRUE(z.wire.Data == file) << c.baud;
        EXPECT_EQ(z.host.Drains, c.looks) << c.baud;
    }
}

TEST(ZmodemSender, RepositionToTheBufferedDataResendsItWithoutReading)
{
    const std::string file = Random(3000);
    Script s;
    s.HexFlags(ZRINIT, {0, 0, 0, 0x23}).Hex(ZRPOS, 0).Hex(ZRPOS, 2048).Hex(ZRINIT, 0).Hex(ZFIN, 0);
    ZSend z(file, s.Bytes());
    EXPECT_EQ(z.result, 0);
    EXPECT_EQ(z.host.BytesRead, 3000);
    EXPECT_TRUE(z.wire.Data == file + file.substr(2048));
}

TEST(ZmodemSender, RepeatedRepositionsHalveTheLengthFromTheSixthOn)
{
    const std::string file = Random(8192);
    Script s;
    s.HexFlags(ZRINIT, {0, 0, 0, 0x23}).Hex(ZRPOS, 0);
    for (int i = 0; i < 6; ++i)
        s.Hex(ZRPOS, 0);
    s.Hex(ZACK, 1024).Hex(ZRINIT, 0).Hex(ZFIN, 0);
    ZSend z(file, s.Bytes());
    EXPECT_EQ(z.result, 0);
    std::vector<int> waits;
    for (std::size_t i = 1; i < z.wire.Subpackets.size(); ++i)
        if (z.wire.Subpackets[i].second == static_cast<char>(ZCRCW))
            waits.push_back(z.wire.Subpackets[i].first);
    // The sixth resends the data still held, then the file is read in halves; five clean
    // subpackets later the length doubles again.
    EXPECT_EQ(waits, (std::vector<int>{1024, 1024, 1024, 1024, 1024, 1024}));
    std::size_t lastWait = 0;
    for (std::size_t i = 1; i < z.wire.Subpackets.size(); ++i)
        if (z.wire.Subpackets[i].second == static_cast<char>(ZCRCW))
            lastWait = i;
    std::vector<int> after;
    for (std::size_t i = lastWait + 1; i < z.wire.Subpackets.size(); ++i)
        after.push_back(z.wire.Subpackets[i].first);
    ASSERT_GE(after.size(), 7u);
    EXPECT_EQ(std::vector<int>(after.begin(), after.begin() + 6), (std::vector<int>{512, 512, 512, 512, 512, 1024}));
    EXPECT_TRUE(z.wire.Data.substr(z.wire.Data.size() - 8192) == file);
}

TEST(ZmodemSender, SkippedFileEndsTheBatchNormally)
{
    Script s;
    s.HexFlags(ZRINIT, {0, 0, 0, 0x23}).Hex(ZSKIP, 0).Hex(ZFIN, 0);
    ZSend z(Random(500), s.Bytes());
    EXPECT_EQ(z.result, 0);
    EXPECT_TRUE(z.wire.Data.empty());
}

// Blocks an XMODEM sender put on the line: the start character of each.
std::string BlockStarts(const std::string& wire, bool crc)
{
    std::string starts;
    std::size_t i = 0;
    while (i < wire.size()) {
        const char c = wire[i];
        if (c == 0x01 || c == 0x02) {
            starts += c == 0x01 ? 'S' : 'L';
            i += 3 + (c == 0x01 ? 128 : 1024) + (crc ? 2 : 1);
        } else {
            if (c == 0x04)
                starts += 'E';
            ++i;
        }
    }
    return starts;
}

TEST(XmodemSender, LongBlocksSwitchToShortNearTheEnd)
{
    struct Case {
        std::size_t size;
        std::string starts;
    };
    const Case cases[] = {
        {896, "SSSSSSSE"},
        {2000, "LLE"},     // 976 bytes left after the first block: still a long one
        {1920, "LSSSSSSSE"},
        {1, "SE"},
        {4096, "LLLLE"},
    };
    for (const auto& c : cases) {
        MemoryHost host;
        host.SendFile = Random(c.size);
        host.Input = "C";
        host.Default = 0x06;  // ACK
        BatchSender sender(host, EngineSettings::FromArguments("sx", "-bk", 115200));
        EXPECT_EQ(sender.SendBatch({"f"}), 0);
        EXPECT_EQ(BlockStarts(host.Output, true), c.starts) << c.size;
    }
}

// A YMODEM receiver asks for the header block with a character on its own and then
// waits; the sender takes it after a short quiet spell (not a whole second for every
// file and the batch end), and the same letter inside text is no request.
TEST(YmodemSender, HeaderRequestIsALoneCharacter)
{
    const std::string ack(1, '\x06');
    struct Case {
        const char* what;
        std::string before;  // what the receiver sends before its first request
        char request;
        std::string afterHeader;  // its answer to block 0 and its request for the data
    };
    const Case cases[] = {
        {"CRC", "", 'C', ack + "C"},
        {"text first", "Connect: rb\r\nC\x15x\r\n", 'C', ack + "C"},
        {"checksum", "", '\x15', ack + "\x15"},
        {"streaming", "", 'G', "G"},
    };
    for (const auto& c : cases) {
        const bool streaming = c.request == 'G';
        MemoryHost host;
        host.SendFile = Random(2000);
        // Two data blocks and the end of file acknowledged (a streaming receiver
        // acknowledges only the end), then the request for the batch end.
        host.Input = c.before + c.request;
        host.QuietAt.push_back(host.Input.size());
        host.Input += c.afterHeader + (streaming ? ack : ack + ack + ack) + c.request;
        host.QuietAt.push_back(host.Input.size());
        host.Input += streaming ? "" : ack;
        BatchSender sender(host, EngineSettings::FromArguments("sb", "-bk", 115200));
        EXPECT_EQ(sender.SendBatch({"f"}), 0) << c.what;
        EXPECT_EQ(BlockStarts(host.Output, c.request != '\x15'), "SLLES") << c.what;
        EXPECT_LT(host.WaitedMs, 300) << c.what;
    }
}

TEST(XmodemSender, EmptyFileIsNotSent)
{
    MemoryHost host;
    host.Input = "C";
    host.Default = 0x06;
    BatchSender sender(host, EngineSettings::FromArguments("sx", "-b", 115200));
    EXPECT_EQ(sender.SendBatch({"empty"}), -1);
    EXPECT_EQ(sender.CantOpen(), 1);
    EXPECT_TRUE(host.SawMessage("Can't open any of the files."));
}

struct ZReceive {
    MemoryHost host;
    int result = 0;

    ZReceive(const std::string& script, const std::string& flags = "-b", bool refuse = false)
    {
        host.Input = script;
        host.Refuse = refuse;
        BatchReceiver receiver(host, EngineSettings::FromArguments("rz", flags, 115200));
        result = receiver.ReceiveFiles("dl/");
    }
};

std::string FileInfo(const std::string& name, std::size_t size)
{
    return name + std::string(1, '\0') + std::to_string(size) + " 0 0 0" + std::string(1, '\0');
}

TEST(ZmodemReceiver, RemoteCommandIsShownAndNeverRun)
{
    Script s;
    ZHeader flags{};
    s.Bin(ZCOMMAND, flags).Data(std::string("rm -rf ~\0", 9), ZCRCW).Hex(ZFIN, 0).Raw("OO");
    ZReceive z(s.Bytes());
    EXPECT_EQ(z.result, 0);
    EXPECT_TRUE(z.host.SawMessage("ZCOMMAND (shell):"));
    EXPECT_TRUE(z.host.SawMessage("  rm -rf ~"));
    EXPECT_FALSE(z.host.ReceivedOpenFlag);
    EXPECT_TRUE(Decode(z.host.Output).Headers.size() >= 2);
    bool compl_ = false;
    for (const auto& [type, pos] : Decode(z.host.Output).Headers)
        compl_ = compl_ || type == ZCOMPL;
    EXPECT_TRUE(compl_);
}

TEST(ZmodemReceiver, EndOfFileBehindThePositionIsIgnored)
{
    const std::string data = Random(100);
    Script s;
    s.Bin(ZFILE, {0, 0, 0, ZCBIN}).Data(FileInfo("a.bin", 100), ZCRCW);
    s.Bin(ZDATA, Pos(0)).Data(data, ZCRCE).Bin(ZEOF, Pos(50)).Bin(ZEOF, Pos(100)).Hex(ZFIN, 0).Raw("OO");
    ZReceive z(s.Bytes());
    EXPECT_EQ(z.result, 0);
    EXPECT_TRUE(z.host.Received == data);
    EXPECT_TRUE(z.host.SawMessage("Normal end of file"));
    EXPECT_TRUE(z.host.SawMessage("Transmission complete!"));
}

TEST(ZmodemReceiver, AlwaysDiscardEndsFailedAfterTheWholeFirstFile)
{
    const std::string data = Random(300);
    Script s;
    s.Bin(ZFILE, {0, 0, 0, ZCBIN}).Data(FileInfo("a.bin", 300), ZCRCW);
    s.Bin(ZDATA, Pos(0)).Data(data.substr(0, 200), ZCRCG).Data(data.substr(200), ZCRCE).Bin(ZEOF, Pos(300));
    ZReceive z(s.Bytes(), "-b0");
    EXPECT_EQ(z.result, -1);
    EXPECT_TRUE(z.host.Received == data);
    EXPECT_FALSE(z.host.ReceivedOpenFlag);
}

TEST(ZmodemReceiver, RefusedFileIsSkipped)
{
    Script s;
    s.Bin(ZFILE, {0, 0, 0, ZCBIN}).Data(FileInfo("a.bin", 10), ZCRCW).Hex(ZFIN, 0).Raw("OO");
    ZReceive z(s.Bytes(), "-b", true);
    EXPECT_EQ(z.result, 0);
    bool skip = false;
    for (const auto& [type, pos] : Decode(z.host.Output).Headers)
        skip = skip || type == ZSKIP;
    EXPECT_TRUE(skip);
}

TEST(ZmodemReceiver, BadSubpacketAsksForThePositionAgain)
{
    const std::string data = Random(2000);
    Script good;
    good.Bin(ZDATA, Pos(1000)).Data(data.substr(1000), ZCRCE);
    Script s;
    s.Bin(ZFILE, {0, 0, 0, ZCBIN}).Data(FileInfo("a.bin", 2000), ZCRCW);
    s.Bin(ZDATA, Pos(0)).Data(data.substr(0, 1000), ZCRCG);
    std::string bad;
    {
        Script b;
        b.Bin(ZDATA, Pos(0)).Data(data.substr(1000), ZCRCE);
        bad = b.Bytes().substr(b.Bytes().size() - 1010);
        bad[500] ^= 0x01;
    }
    s.Raw(bad).Raw(good.Bytes()).Bin(ZEOF, Pos(2000)).Hex(ZFIN, 0).Raw("OO");
    ZReceive z(s.Bytes());
    EXPECT_EQ(z.result, 0);
    EXPECT_TRUE(z.host.Received == data);
    std::vector<uint32_t> rpos;
    for (const auto& [type, pos] : Decode(z.host.Output).Headers)
        if (type == ZRPOS)
            rpos.push_back(pos);
    EXPECT_EQ(rpos, (std::vector<uint32_t>{0, 1000}));
}

} // namespace
} // namespace yax::test
