// The screen's code page as Unicode and back: the built-in pages, pages from the
// system's tables, unknown pages, and UTF-8 text both ways.
#include "app/Startup.h"
#include "capture/clipboard/CodePageMap.h"

#include <gtest/gtest.h>

namespace yax::test {
namespace {

TEST(CodePageMapTest, BuiltInAndSystemPages)
{
    struct Case {
        int Page;
        uint8_t Byte;
        char32_t Unicode;
    };
    const Case cases[] = {
        {437, 0xB5, 0x2561}, {437, 0xE1, 0x00DF}, {437, 0x01, 0x263A}, {437, 0x41, 'A'},
        {850, 0xB5, 0x00C1}, {850, 0x9B, 0x00F8}, {866, 0x80, 0x0410}, {866, 0xC9, 0x2554},
        {852, 0xA5, 0x0105}, {866, 0x7F, 0x2302},
    };
    for (const Case& c : cases) {
        CodePageMap map(c.Page);
        EXPECT_EQ(map.CodePage(), c.Page);
        EXPECT_EQ(map.ToUnicode(c.Byte), c.Unicode) << c.Page << " " << int(c.Byte);
        EXPECT_EQ(map.FromUnicode(c.Unicode), c.Byte) << c.Page << " " << int(c.Byte);
    }
}

TEST(CodePageMapTest, UnknownPageReadsAs437)
{
    CodePageMap map(12345);
    EXPECT_EQ(map.CodePage(), 437);
    EXPECT_EQ(map.ToUnicode(0xCD), 0x2550u);
}

TEST(CodePageMapTest, Utf8BothWays)
{
    CodePageMap map(437);
    EXPECT_EQ(map.ToUtf8("\xC9\xCD gr\x81\xE1 \x01"), "╔═ grüß ☺");
    EXPECT_EQ(map.FromUtf8("╔═ grüß\r\n€\xff"), "\xC9\xCD gr\x81\xE1\r\n??");
    // Control characters pass as they are; the PC's glyphs for them map back too.
    EXPECT_EQ(map.FromUnicode('\t'), '\t');
    EXPECT_EQ(map.FromUnicode(0x263A), 1);
}

TEST(CodePageMapTest, ScreenPageFollowsTheStartupSetting)
{
    Startup.CodePage = 850;
    EXPECT_EQ(ScreenCodePage().ToUnicode(0xB5), 0x00C1u);
    Startup.CodePage = 437;
    EXPECT_EQ(ScreenCodePage().ToUnicode(0xB5), 0x2561u);
}

} // namespace
} // namespace yax::test
