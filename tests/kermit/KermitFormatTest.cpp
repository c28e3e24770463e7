// The packet format without a line: data encoding in both modes, block checks, packet
// assembly and the reader's handling of damaged, cut-off and oversized packets, the
// Send-Init negotiation with and without the extensions, settings bounds, received
// file names.
#include "plugins/kermit/KermitCodec.h"
#include "plugins/kermit/KermitFileName.h"
#include "plugins/kermit/KermitPacket.h"
#include "plugins/kermit/KermitReader.h"
#include "plugins/kermit/KermitSettings.h"
#include "tests/kermit/KermitTestPackets.h"

#include <gtest/gtest.h>

#include <memory>

namespace yax::test {
namespace {

using namespace yax::kermit;

std::string Encode(const std::string& bytes, bool sevenBit)
{
    std::string out;
    for (unsigned char b : bytes)
        EncodeByte(b, '#', sevenBit, out);
    return out;
}

std::string Decode(const std::string& data, bool sevenBit)
{
    std::string out;
    DecodeData(reinterpret_cast<const uint8_t*>(data.data()), static_cast<int>(data.size()), '#', sevenBit, out);
    return out;
}

TEST(KermitCodec, EncodingTable)
{
    struct Case {
        std::string In;
        bool SevenBit;
        std::string Out;
    } cases[] = {
        {"\x81", false, "#\xC1"},
        {"\xA3", false, "#\xA3"},
        {"#", false, "##"},
        {"A", false, "A"},
        {"\xC1", false, "\xC1"},
        {std::string(1, '\0'), false, "#@"},
        {"\x7F", false, "#?"},
        {"\xFF", false, "#\xBF"},
        {"\r", false, "#M"},
        {"\n", false, "#J"},
        {"\n", true, "#M#J"},
        {"\xC1", true, "A"},
        {"a\nb", true, "a#M#Jb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encode(c.In, c.SevenBit), c.Out) << int(static_cast<unsigned char>(c.In[0]));
    }
}

TEST(KermitCodec, DecodingUndoesEncodingAndTextModeDropsCr)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(Decode(Encode(all, false), false), all);
    EXPECT_EQ(Decode("line#M#Jnext#M#J", true), "line\nnext\n");
    // A prefix at the very end stands for nothing and reads nothing beyond the data.
    EXPECT_EQ(Decode("ab#", false), "ab");
}

TEST(KermitPacket, BuildsTheBasicFormat)
{
    // The generic FINISH and LOGOUT packets as every Kermit server knows them.
    EXPECT_EQ(RemotePacket('G', 0, "F"), std::string("\x01$ GF4\r"));
    EXPECT_EQ(RemotePacket('G', 0, "L"), std::string("\x01$ GL:\r"));
}

class StringSource : public ByteSource {
public:
    explicit StringSource(std::string s) : m_s(std::move(s)) {}
    int NextByte() override { return m_pos < m_s.size() ? static_cast<unsigned char>(m_s[m_pos++]) : kNoByte; }
    bool Cancelled() override { return false; }

private:
    std::string m_s;
    std::size_t m_pos = 0;
};

ReadResult ReadOne(const std::string& bytes, Packet& p, int check = 1, bool sevenBit = false)
{
    StringSource source(bytes);
    return ReadPacket(source, check, sevenBit, p);
}

TEST(KermitReader, TakesGoodPacketsInEveryCheckTypeAndLength)
{
    auto p = std::make_unique<Packet>();
    for (int check = 1; check <= 3; ++check) {
        const std::string data(80, 'x');
        ASSERT_EQ(ReadOne("noise" + RemotePacket('D', 5, data, check), *p, check), ReadResult::Packet) << check;
        EXPECT_EQ(p->Type, 'D');
        EXPECT_EQ(p->Seq, 5);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(p->Data), p->Length), data);
    }
    const std::string big(3000, 'y');
    ASSERT_EQ(ReadOne(RemotePacket('D', 63, big, 3, true), *p, 3), ReadResult::Packet);
    EXPECT_EQ(p->Length, 3000);
    EXPECT_EQ(p->Seq, 63);
}

TEST(KermitReader, SohInsideAPacketStartsItAgain)
{
    auto p = std::make_unique<Packet>();
    const std::string cut = RemotePacket('D', 3, "cut off here").substr(0, 8);
    ASSERT_EQ(ReadOne(cut + RemotePacket('D', 4, "whole"), *p), ReadResult::Packet);
    EXPECT_EQ(p->Seq, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p->Data), p->Length), "whole");
}

TEST(KermitReader, RefusesDamagedAndImpossiblePackets)
{
    auto p = std::make_unique<Packet>();
    std::string flipped = RemotePacket('D', 1, "payload");
    flipped[6] ^= 0x04;
    EXPECT_EQ(ReadOne(flipped, *p), ReadResult::BadPacket);
    // LEN below 3 leaves no room for SEQ, TYPE and the check.
    EXPECT_EQ(ReadOne(std::string("\x01\x22 Y\x40\r"), *p), ReadResult::BadPacket);
    // A control character where a length or number belongs.
    EXPECT_EQ(ReadOne(std::string("\x01\x05 Y\x40\r"), *p), ReadResult::BadPacket);
    EXPECT_EQ(ReadOne(std::string("\x01# \x07@\r"), *p), ReadResult::BadPacket);
    // A long packet with a bad header check, and one announcing more than any packet holds.
    std::string longOne = RemotePacket('D', 1, std::string(500, 'z'), 3, true);
    longOne[6] ^= 0x01;
    EXPECT_EQ(ReadOne(longOne, *p, 3), ReadResult::BadPacket);
    // The line falls silent in the middle of a packet.
    EXPECT_EQ(ReadOne(RemotePacket('D', 1, "payload").substr(0, 6), *p), ReadResult::Nothing);
}

TEST(KermitReader, SevenBitModeMasksEveryByte)
{
    auto p = std::make_unique<Packet>();
    std::string packet = RemotePacket('D', 2, "abc");
    std::string parity;
    for (unsigned char c : packet)
        parity += static_cast<char>(c | 0x80);
    ASSERT_EQ(ReadOne(parity, *p, 1, true), ReadResult::Packet);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p->Data), p->Length), "abc");
}

TEST(KermitInit, NegotiatesExtensionsOnlyWhenBothOfferThem)
{
    InitParams mine;
    mine.CheckType = 3;
    mine.Capabilities = kCapLongPackets;
    mine.LongLength = 4000;
    const std::string basic = RemoteInitData(94, false);
    const std::string extended = RemoteInitData(94, true);

    LinkParams plain = Negotiate(mine, DecodeInit(reinterpret_cast<const uint8_t*>(basic.data()),
                                                  static_cast<int>(basic.size())));
    EXPECT_FALSE(plain.LongPackets);
    EXPECT_EQ(plain.CheckType, 1);
    EXPECT_EQ(plain.MaxLength, 94);
    EXPECT_EQ(DataRoom(plain, 1), 86);

    LinkParams wide = Negotiate(mine, DecodeInit(reinterpret_cast<const uint8_t*>(extended.data()),
                                                 static_cast<int>(extended.size())));
    EXPECT_TRUE(wide.LongPackets);
    EXPECT_EQ(wide.CheckType, 3);
    EXPECT_EQ(wide.MaxLength, 2000);
}

TEST(KermitInit, BoundsWhatTheRemoteAsksFor)
{
    // MAXL 3 leaves no room for data; a printable EOL, a control character as prefix and
    // an unknown check type are not taken.
    const std::string odd = std::string(1, char(32 + 3)) + "%" + "!" + "@" + "A" + "\x05" + "N" + "9";
    const InitParams p = DecodeInit(reinterpret_cast<const uint8_t*>(odd.data()), static_cast<int>(odd.size()));
    EXPECT_GE(p.MaxLength, 10);
    EXPECT_EQ(p.Eol, 13);
    EXPECT_EQ(p.Prefix, '#');
    EXPECT_EQ(p.CheckType, 1);
    LinkParams link = Negotiate(InitParams{}, p);
    EXPECT_GE(DataRoom(link, 1), 4);
}

TEST(KermitSettingsRecord, AbsurdValuesTakeTheirDefaults)
{
    KermitSettings s = DefaultSettings();
    EXPECT_TRUE(ClampSettings(s));
    s.QuoteChar = 1;     // a control character as prefix
    s.Timeout = 0;
    s.PacketBytes = 5000;
    s.EolChar = 'A';
    s.Attempts = -3;
    EXPECT_FALSE(ClampSettings(s));
    const KermitSettings d = DefaultSettings();
    EXPECT_EQ(s.QuoteChar, d.QuoteChar);
    EXPECT_EQ(s.Timeout, d.Timeout);
    EXPECT_EQ(s.PacketBytes, d.PacketBytes);
    EXPECT_EQ(s.EolChar, d.EolChar);
    EXPECT_EQ(s.Attempts, d.Attempts);
}

TEST(KermitFileNames, RemoteNamesStayInTheDownloadDirectory)
{
    struct Case {
        const char* Remote;
        const char* Local;
    } cases[] = {
        {"REPORT.TXT", "REPORT.TXT"},
        {"../../etc/passwd", "passwd"},
        {"/etc/shadow", "shadow"},
        {"C:\\DOS\\COMMAND.COM", "COMMAND.COM"},
        {"A:SETUP.EXE", "SETUP.EXE"},
        {"..", ""},
        {"dir/..", ""},
        {"", ""},
        {"sub/", ""},
        {"CON", ""},
        {"nul.txt", ""},
        {"COM1", ""},
        {"LPT2.DOC", ""},
        {"bad\x01name", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReceivedBaseName(c.Remote), c.Local) << c.Remote;
    EXPECT_EQ(JoinDownloadPath("/dl", "A"), "/dl/A");
    EXPECT_EQ(JoinDownloadPath("/dl/", "A"), "/dl/A");
    EXPECT_EQ(ShortName("VERYLONGNAME.TEXT"), "VERYLONG.TEX");
    EXPECT_EQ(ShortName("NOEXTENSIONHERE"), "NOEXTENS");
}

} // namespace
} // namespace yax::test
