// The pieces of the B+ plug-in that need no line: checks, the progress texts and their
// estimate, local names for the host's file names, the settings item, the descriptor.
#include "plugins/bplus/BPlusCheck.h"
#include "plugins/bplus/BPlusEntry.h"
#include "plugins/bplus/BPlusProgress.h"
#include "tools/bplushost/BPlusHostSim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

namespace yax::bplus {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(BPlusCheck, CrcIsCcittFalse)
{
    uint16_t crc = kCrcStart;
    for (char c : std::string("123456789"))
        crc = CrcAdd(crc, static_cast<uint8_t>(c));
    EXPECT_EQ(crc, 0x29B1);
}

TEST(BPlusCheck, AgreesWithTheSimulatorsOwnImplementation)
{
    std::mt19937 r(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> data(r() % 600);
        for (auto& b : data)
            b = static_cast<uint8_t>(r());
        uint8_t sum = 0;
        uint16_t crc = kCrcStart;
        for (uint8_t b : data) {
            sum = ChecksumAdd(sum, b);
            crc = CrcAdd(crc, b);
        }
        ASSERT_EQ(sum, bplushost::HostChecksum(data));
        ASSERT_EQ(crc, bplushost::HostCrc(data));
        // A received packet with its CRC appended checks to zero.
        crc = CrcAdd(CrcAdd(crc, static_cast<uint8_t>(crc >> 8)), static_cast<uint8_t>(crc & 0xFF));
        ASSERT_EQ(crc, 0);
    }
}

TEST(BPlusCheck, ChecksumCarriesAround)
{
    // 0x80 shifted is 0x100: low bits 0x00 plus the carry.
    EXPECT_EQ(ChecksumAdd(0x80, 0x00), 0x01);
    // 0xFF + 0x01 overflows to 0x00 plus the carry; the shift of 0x7F gives 0xFE.
    EXPECT_EQ(ChecksumAdd(0x7F, 0x02), 0x01);
    EXPECT_EQ(bplushost::HostChecksum(Bytes("1T")), ChecksumAdd(ChecksumAdd(0, '1'), 'T'));
}

struct ProgressCase {
    bool Sending;
    int64_t Size;      // -1: none reported
    int64_t Bytes;
    int64_t Elapsed;
    const char* Text;
};

TEST(BPlusProgressTexts, PercentAndEstimate)
{
    const ProgressCase cases[] = {
        {true, 10000, 5000, 10, "5000 bytes sent (50%)"},
        {true, 10000, 5520, 20, "5520 bytes sent (55%, end ~ 0:40)"},
        // Up to one block sent the estimate has nothing to divide by.
        {true, 10000, 520, 30, "520 bytes sent (5%)"},
        {true, 10000, 0, 30, "0 bytes sent (0%)"},
        {true, -1, 700, 30, "700 bytes sent (0%)"},
        {false, 10000, 2500, 20, "2500 bytes received (25%, end ~ 1:20)"},
        {false, 10000, 9997, 5, "10000 bytes received (100%)"},
        {false, 100, 300, 5, "300 bytes received (100%)"},
        {false, -1, 4096, 60, "4096 bytes received (0%)"},
        {false, 10000, 0, 60, "0 bytes received (0%)"},
    };
    for (const auto& c : cases) {
        ProgressState p;
        p.Start(100);
        p.SetMode(c.Sending, false, true);
        if (c.Size >= 0)
            p.SetSize(c.Size);
        p.SetBytes(c.Bytes);
        const ProgressTexts& t = p.Texts(100 + c.Elapsed);
        EXPECT_EQ(t.Progress, c.Text);
        EXPECT_EQ(t.FileSize, c.Size >= 0 ? std::to_string(c.Size) + " bytes" : "");
    }
    ProgressState p;
    p.Start(50);
    p.SetMode(false, true, false);
    EXPECT_EQ(p.Texts(40).Progress, "0 bytes received (0%, bad time)");
    EXPECT_EQ(p.Texts(40).Mode, "Receive ASCII");
    p.SetMode(true, false, true);
    EXPECT_EQ(p.Texts(40).Mode, "Transmit BINARY (CRC)");
}

TEST(BPlusNames, HostNamesStayInTheDirectory)
{
    const std::map<std::string, std::string> cases = {
        {"FILE.DAT", "/d/FILE.DAT"},
        {"C:\\X\\Y.DAT", "/d/Y.DAT"},
        {"C:Y.DAT", "/d/Y.DAT"},
        {"/etc/passwd", "/d/passwd"},
        {"../../.profile", "/d/.profile"},
        {"A/B\\C", "/d/C"},
        {"..", ""},
        {"X\\..", ""},
        {".", ""},
        {"", ""},
        {"DIR/", ""},
        {"CON", ""},
        {"nul.txt", ""},
        {"COM1", ""},
        {"lpt9.dat", ""},
        {"COM10", "/d/COM10"},
        {"CONFIG.SYS", "/d/CONFIG.SYS"},
        {"bad\x01name", ""},
    };
    for (const auto& [remote, local] : cases)
        EXPECT_EQ(ConfinedPath("/d", remote), local) << remote;
    EXPECT_EQ(ConfinedPath("/d/", "F"), "/d/F");
}

std::map<std::string, std::vector<uint8_t>> g_profile;
int ProfileRead(const char* app, const char* key, void* buffer, int size)
{
    auto it = g_profile.find(std::string(app) + "/" + key);
    if (it == g_profile.end())
        return -1;
    const int n = std::min(size, static_cast<int>(it->second.size()));
    std::memcpy(buffer, it->second.data(), static_cast<size_t>(n));
    return n;
}
int ProfileWrite(const char* app, const char* key, const void* data, int size)
{
    auto* p = static_cast<const uint8_t*>(data);
    g_profile[std::string(app) + "/" + key].assign(p, p + size);
    return 0;
}

class BPlusEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_profile.clear();
        host.version = PIP_VERSION;
        host.profileRead = ProfileRead;
        host.profileWrite = ProfileWrite;
    }
    void Store(int32_t timeout, int32_t attempts, int32_t disable, int32_t noMessage)
    {
        const int32_t v[4] = {timeout, attempts, disable, noMessage};
        auto* p = reinterpret_cast<const uint8_t*>(v);
        g_profile["Yaxlink PIPs/Compuserve Vantrel"].assign(p, p + 16);
    }
    PipHost host{};
    PipDescriptor self{};
};

TEST_F(BPlusEntryTest, IntroDescribesThePlugIn)
{
    ASSERT_EQ(Intro(&host, &self), 0);
    EXPECT_EQ(self.version, 0x23);
    EXPECT_EQ(self.flags, 0x635);
    EXPECT_EQ(self.one, 1);
    EXPECT_STREQ(self.name, "Compuserve B+/QB");
    EXPECT_STREQ(self.description, "Compuserve B+ and Quick-B Protocol");
    EXPECT_STREQ(self.uploadTrigger, "\x05");
    EXPECT_STREQ(self.downloadTrigger, "\x10" "B");
    EXPECT_EQ(self.settings, nullptr);
}

TEST_F(BPlusEntryTest, WrongHostVersionIsRefused)
{
    for (int32_t v : {0x13, 0x33, 0}) {
        host.version = v;
        EXPECT_EQ(Intro(&host, &self), 1);
        EXPECT_EQ(Init(&host, &self), 1);
        EXPECT_EQ(Cleanup(&host, &self), 1);
    }
    host.version = 0x21;
    EXPECT_EQ(Intro(&host, &self), 0);
}

TEST_F(BPlusEntryTest, SettingsComeFromTheProfileWithinBounds)
{
    ASSERT_EQ(Init(&host, &self), 0);
    BPlusSettings* s = SettingsOf(&self);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Timeout, 30);
    EXPECT_EQ(s->Attempts, 10);
    EXPECT_EQ(Cleanup(&host, &self), 0);
    EXPECT_EQ(self.settings, nullptr);

    Store(5, 3, 0, 1);
    ASSERT_EQ(Init(&host, &self), 0);
    EXPECT_EQ(SettingsOf(&self)->Timeout, 5);
    EXPECT_EQ(SettingsOf(&self)->Attempts, 3);
    EXPECT_EQ(SettingsOf(&self)->DisableEnqMessage, 1);
    Cleanup(&host, &self);

    // A damaged item: numbers out of range keep their defaults.
    Store(0, -4, 7, 0);
    ASSERT_EQ(Init(&host, &self), 0);
    EXPECT_EQ(SettingsOf(&self)->Timeout, 30);
    EXPECT_EQ(SettingsOf(&self)->Attempts, 10);
    EXPECT_EQ(SettingsOf(&self)->DisableEnq, 1);
    Cleanup(&host, &self);
}

TEST_F(BPlusEntryTest, DisableEnqClearsBothTriggersFromTheStart)
{
    Store(30, 10, 1, 0);
    ASSERT_EQ(Intro(&host, &self), 0);
    EXPECT_EQ(self.uploadTrigger[0], 0);
    EXPECT_EQ(self.downloadTrigger[0], 0);

    // Setup turns it off again: the triggers are back and the item is written.
    ASSERT_EQ(Init(&host, &self), 0);
    BPlusSettings s = *SettingsOf(&self);
    s.DisableEnq = 0;
    s.Timeout = 12;
    ASSERT_TRUE(ApplySettings(&host, &self, s));
    EXPECT_STREQ(self.uploadTrigger, "\x05");
    EXPECT_STREQ(self.downloadTrigger, "\x10" "B");
    Cleanup(&host, &self);
    ASSERT_EQ(g_profile["Yaxlink PIPs/Compuserve Vantrel"].size(), 16u);
    ASSERT_EQ(Init(&host, &self), 0);
    EXPECT_EQ(SettingsOf(&self)->Timeout, 12);
    EXPECT_EQ(SettingsOf(&self)->DisableEnq, 0);
    Cleanup(&host, &self);
}

} // namespace
} // namespace yax::bplus
