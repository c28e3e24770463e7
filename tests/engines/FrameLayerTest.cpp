// The checks, the ZMODEM frame layer and the XMODEM block layer, over memory.
#include "tests/engines/MemoryHost.h"
#include "transfer/engines/Crc.h"
#include "transfer/engines/XmodemBlocks.h"
#include "transfer/engines/ZmodemFrames.h"

#include <gtest/gtest.h>

#include <random>

namespace yax::test {
namespace {

struct Rig {
    MemoryHost host;
    EngineBase engine{host, EngineSettings{}};
    ZFrames frames{engine};
};

std::string HexHeader(int type, uint32_t pos)
{
    Rig r;
    ZHeader h;
    zsetpos(h, pos);
    r.frames.zshhdr(type, h);
    return r.host.Output;
}

std::string BinHeader(int type, uint32_t pos, bool crc32)
{
    Rig r;
    r.frames.UseCrc32 = crc32;
    ZHeader h;
    zsetpos(h, pos);
    r.frames.zsbhdr(type, h);
    return r.host.Output;
}

TEST(Checks, KnownValues)
{
    const std::string s = "123456789";
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    EXPECT_EQ(Crc16(p, s.size()), 0x31C3);
    EXPECT_EQ(Crc32(p, s.size()), 0xCBF43926u);
}

TEST(Checks, BlockCrc32MatchesByteSteps)
{
    // Four bytes a step must give what one byte a step gives, for every length and
    // alignment and from any running value.
    uint8_t data[64];
    for (int i = 0; i < 64; ++i)
        data[i] = static_cast<uint8_t>(i * 37 + 11);
    for (int start = 0; start < 4; ++start) {
        for (int n = 0; n + start <= 64; ++n) {
            uint32_t bytewise = 0x12345678u;
            for (int i = 0; i < n; ++i)
                bytewise = Crc32Update(bytewise, data[start + i]);
            EXPECT_EQ(Crc32Block(0x12345678u, data + start, static_cast<std::size_t>(n)), bytewise) << start << " " << n;
        }
    }
}

TEST(ZmodemHeaders, HexFormMatchesTheWire)
{
    EXPECT_EQ(HexHeader(ZRQINIT, 0), std::string("**\x18" "B00000000000000\r\n\x11"));
    // ZFIN and ZACK end without XON.
    EXPECT_EQ(HexHeader(ZFIN, 0), std::string("**\x18" "B0800000000022d\r\n"));
    ZHeader flags{};
    flags[ZF0] = 0x23;
    Rig r;
    r.frames.zshhdr(ZRINIT, flags);
    EXPECT_EQ(r.host.Output, std::string("**\x18" "B0100000023be50\r\n\x11"));
}

TEST(ZmodemHeaders, EveryFormReadsBack)
{
    const uint32_t positions[] = {0, 1, 0x18, 0x1011, 0x13131313, 0xFFFFFFFFu, 0x8D0D4000u};
    for (uint32_t pos : positions) {
        for (int form = 0; form < 3; ++form) {
            Rig r;
            r.host.Input = form == 0 ? HexHeader(ZRPOS, pos) : BinHeader(ZRPOS, pos, form == 2);
            ZHeader h{};
            EXPECT_EQ(r.frames.zgethdr(h, false), ZRPOS) << form << " " << pos;
            EXPECT_EQ(r.frames.RxPos, pos);
            EXPECT_EQ(r.frames.LastRxCrc32, form == 2);
            EXPECT_TRUE(r.frames.ZmodemSeen);
        }
    }
}

TEST(ZmodemHeaders, HuntRules)
{
    struct Case {
        const char* what;
        std::string input;
        int result;
        const char* message;  // part of an expected message, or ""
    };
    std::string badCrc = HexHeader(ZRPOS, 5);
    badCrc[10] = '1';
    std::string highBad = badCrc;
    highBad[0] = static_cast<char>(0xAA);
    highBad[1] = static_cast<char>(0xAA);
    const std::string upper = "**\x18" "B0A000000000000\r\n";
    const Case cases[] = {
        {"garbage before the header", "noise\r\nmore" + HexHeader(ZACK, 7), ZACK, ""},
        {"five CANs", std::string(5, '\x18'), ZCAN, "Got ZCAN"},
        {"CAN then k is an error", "\x18k", kZError, "Got ERROR"},
        {"four CANs then a header", std::string(4, '\x18') + HexHeader(ZACK, 1), ZACK, ""},
        {"bad CRC", badCrc, kZError, "Bad CRC"},
        {"bad CRC after high-bit stars", highBad, kZError, "8 bit transparent path required"},
        {"upper-case hex digit", upper, kZError, ""},
        {"silence", "", kZTimeout, "Got TIMEOUT"},
        // The first CAN after "*" is read as ZDLE; five more cancel.
        {"CANs after a frame start", "*" + std::string(6, '\x18'), ZCAN, ""},
    };
    for (const auto& c : cases) {
        Rig r;
        r.host.Input = c.input;
        ZHeader h{};
        EXPECT_EQ(r.frames.zgethdr(h, false), c.result) << c.what;
        if (*c.message) {
            EXPECT_TRUE(r.host.SawMessage(c.message)) << c.what;
        }
    }
}

TEST(ZmodemHeaders, GarbageLimitEndsTheHunt)
{
    Rig r;
    r.host.Default = 'x';
    ZHeader h{};
    EXPECT_EQ(r.frames.zgethdr(h, false), kZError);
    EXPECT_TRUE(r.host.SawMessage("Garbage count exceeded"));
    EXPECT_EQ(r.host.InputPos, 0u);
}

TEST(ZmodemSubpackets, RoundTripAllBytesBothChecksAndEscapeModes)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    all += "@\r@\x8d\x18\x18\x18\x18\x18";  // the 0x40 rule and a run of CANs
    const uint8_t ends[] = {ZCRCE, ZCRCG, ZCRCQ, ZCRCW};
    for (int crc32 = 0; crc32 < 2; ++crc32) {
        for (int escapeAll = 0; escapeAll < 4; ++escapeAll) {
            // 2 and 3: the same, read one byte at a time instead of in runs.
            const bool blockReads = escapeAll < 2;
            for (uint8_t end : ends) {
                Rig w;
                w.frames.UseCrc32 = crc32;
                w.frames.EscapeAll = escapeAll & 1;
                w.frames.zsbhdr(ZDATA, ZHeader{});
                w.frames.zsdata(reinterpret_cast<const uint8_t*>(all.data()), static_cast<int>(all.size()), end);
                if (escapeAll & 1) {
                    for (std::size_t i = 5; i < w.host.Output.size(); ++i) {
                        const auto c = static_cast<uint8_t>(w.host.Output[i]);
                        EXPECT_TRUE((c & 0x60) || c == ZDLE || (end == ZCRCW && i + 1 == w.host.Output.size()))
                            << "control byte " << int(c) << " sent bare";
                    }
                }
                Rig r;
                r.frames.EscapeAll = escapeAll & 1;
                r.host.BlockReads = blockReads;
                r.host.Input = w.host.Output;
                ZHeader h{};
                ASSERT_EQ(r.frames.zgethdr(h, false), ZDATA);
                uint8_t buf[1024];
                EXPECT_EQ(r.frames.zrdata(buf, sizeof buf), kGotOr | end);
                ASSERT_EQ(r.frames.RxCount, static_cast<int>(all.size()));
                EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), all.size()), all);
            }
        }
    }
}

TEST(ZmodemSubpackets, ReaderFailures)
{
    Rig w;
    w.frames.zsbhdr(ZDATA, ZHeader{});
    const std::string data(100, 'a');
    w.frames.zsdata(reinterpret_cast<const uint8_t*>(data.data()), 100, ZCRCG);
    const std::string good = w.host.Output;
    const std::size_t body = good.size() - 104;  // the header comes first

    struct Case {
        const char* what;
        std::string input;
        int max;
        int result;
        const char* message;
    };
    std::string flipped = good;
    flipped[body + 10] = 'b';
    const Case cases[] = {
        {"too long", good, 50, kZError, "Data subpacket too long"},
        {"bad CRC", flipped, 200, kZError, "Bad CRC"},
        {"cancelled", good.substr(0, body + 5) + std::string(5, '\x18'), 200, ZCAN, "Sender Canceled"},
        {"cut short", good.substr(0, body + 5), 200, kZTimeout, "TIMEOUT"},
    };
    for (const auto& c : cases) {
        Rig r;
        r.host.Input = c.input;
        ZHeader h{};
        ASSERT_EQ(r.frames.zgethdr(h, false), ZDATA) << c.what;
        uint8_t buf[256];
        EXPECT_EQ(r.frames.zrdata(buf, c.max), c.result) << c.what;
        EXPECT_TRUE(r.host.SawMessage(c.message)) << c.what;
    }
}

TEST(ZmodemSending, SubpacketDataGoesOutAsByteWiseSendingWould)
{
    // The block escape against zsendbyte, byte for byte, in both modes; "@" and CR meet
    // across the 1024-byte pieces the data is escaped in, and across two calls.
    std::string data;
    for (int i = 0; i < 3000; ++i)
        data += static_cast<char>((i * 131 + 7) & 0xFF);
    data[1023] = '@';
    data[1024] = '\r';
    data[2047] = '@';
    data[2048] = static_cast<char>(0x8D);
    data.back() = '@';
    for (int escapeAll = 0; escapeAll < 2; ++escapeAll) {
        Rig bytewise, block;
        bytewise.frames.EscapeAll = block.frames.EscapeAll = escapeAll;
        for (char c : data + "\r")
            bytewise.frames.zsendbyte(static_cast<uint8_t>(c));
        block.frames.zsdataBegin();
        block.frames.zsdataPart(reinterpret_cast<const uint8_t*>(data.data()), static_cast<int>(data.size()));
        block.frames.zsdataPart(reinterpret_cast<const uint8_t*>("\r"), 1);
        EXPECT_EQ(block.host.Output, bytewise.host.Output) << escapeAll;
    }
}

TEST(ZmodemSending, CarriageReturnAfterAtSignIsEscaped)
{
    Rig r;
    r.frames.zsendbyte('@');
    r.frames.zsendbyte('\r');
    r.frames.zsendbyte('a');
    r.frames.zsendbyte('\r');
    r.frames.zsendbyte(0x11);
    EXPECT_EQ(r.host.Output, std::string("@\x18M" "a\r\x18Q"));
}

TEST(XmodemBlocks, WireForms)
{
    std::string data(128, 'A');
    const auto* p = reinterpret_cast<const uint8_t*>(data.data());
    auto sum = BuildXmodemBlock(p, 128, 1, false);
    ASSERT_EQ(sum.size(), 132u);
    EXPECT_EQ(sum[0], 0x01);
    EXPECT_EQ(sum[1], 1);
    EXPECT_EQ(sum[2], 254);
    EXPECT_EQ(sum[131], static_cast<uint8_t>(128 * 'A'));
    std::string big(1024, '\x18');
    auto crc = BuildXmodemBlock(reinterpret_cast<const uint8_t*>(big.data()), 1024, 300, true);
    ASSERT_EQ(crc.size(), 1029u);
    EXPECT_EQ(crc[0], 0x02);
    EXPECT_EQ(crc[1], 300 & 0xFF);
    EXPECT_EQ(crc[2], 255 - (300 & 0xFF));
    EXPECT_EQ(Crc16(crc.data() + 3, 1026), 0);
}

TEST(XmodemBlocks, BlockZero)
{
    int info = 0;
    bool forceLong = false;
    auto b = BuildBlockZero("data.zip", 2000, 2, 5000, &info, &forceLong);
    ASSERT_EQ(b.size(), 128u);
    const std::string text(reinterpret_cast<char*>(b.data()), static_cast<std::size_t>(info));
    EXPECT_EQ(text, std::string("data.zip\0" "2000 0 0 0 2 5000\0", 27));
    EXPECT_FALSE(forceLong);
    EXPECT_EQ(b[126], 0);
    EXPECT_EQ(b[127], 16);  // (2000 + 127) / 128

    auto end = BuildBlockZero("", 0, 0, 0, &info, &forceLong);
    EXPECT_EQ(end[0], 0);

    const std::string longName(120, 'n');
    auto l = BuildBlockZero(longName, 999999, 1, 999999, &info, &forceLong);
    EXPECT_TRUE(forceLong);
    EXPECT_EQ(l[127], 0);  // the text runs to the end of the block
    EXPECT_EQ(SentName("C:\\dir\\file.txt"), "file.txt");
    EXPECT_EQ(SentName("/home/u/a.b"), "a.b");
    EXPECT_EQ(SentName("D:file"), "file");
}

TEST(XmodemBlocks, PaddingAndChopping)
{
    uint8_t a[8] = {1, 2, 0, 9, 9, 9, 9, 9};
    PadBlock(a, 3, 8);  // last byte read is 0x00: pad with 0x1A
    EXPECT_EQ(a[3], 0x1A);
    EXPECT_EQ(a[7], 0x1A);
    uint8_t b[8] = {1, 2, 3, 9, 9, 9, 9, 9};
    PadBlock(b, 3, 8);
    EXPECT_EQ(b[3], 0x00);

    struct Case {
        std::vector<uint8_t> block;
        int keep;
    };
    const Case cases[] = {
        {{0x41, 0x42, 0x43, 0x1A, 0x1A, 0x1A}, 3},
        {{0x41, 0x42, 0x58}, 3},
        {{0x00, 0x00, 0x00}, 1},
        {{0x41, 0x00, 0x1A, 0x1A}, 2},
        {{0x1A}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChoppedLength(c.block.data(), static_cast<int>(c.block.size())), c.keep);
}

} // namespace
} // namespace yax::test
