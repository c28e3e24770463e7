// Tests of the string table: its order, lookups of known texts and of missing ids, the
// class prefix of transfer status texts, and that every format a caller hands to printf
// uses only conversions that match the int, long and text arguments given to it.
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace yax {
namespace {

TEST(StringTable, IdsAscendStrictly) {
    auto entries = StringTableEntries();
    ASSERT_FALSE(entries.empty());
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_LT(entries[i - 1].Id, entries[i].Id) << "at index " << i;
}

TEST(StringTable, EveryEntryIsFoundByItsId) {
    for (const StringEntry& e : StringTableEntries()) {
        const StringEntry* found = FindString(e.Id);
        ASSERT_NE(found, nullptr) << e.Id;
        EXPECT_EQ(found, &e) << e.Id;
    }
}

TEST(StringTable, EveryTextFitsAMessageBuffer) {
    for (const StringEntry& e : StringTableEntries()) {
        ASSERT_NE(e.Text, nullptr) << e.Id;
        EXPECT_LT(std::strlen(e.Text), kStringBufferSize) << e.Id;
    }
}

TEST(StringTable, KnownTexts) {
    struct Case {
        int Id;
        std::string_view Text;
    };
    const Case cases[] = {
        {kMsgNationalLanguage, "US"},
        {kMsgCallPrefix, "Call "},
        {kMsgAreYouSure, "Are you sure?"},
        {kMsgTitleClearCapture, "Clear Capture"},
        {kMsgTitleUploadFiles, "Select %sUpload File(s)"},
        {kMsgHeaderOpen, "\r\n***\r\n"},
        {kMsgSelectOkOrWait, "\x1b" "eSelect OK (or wait 3 sec.)"},
        {kMsgSyncError, "Sync error"},
        {kMsgBatchSummary, "%d file%s %ld bytes, %d:%02d min."},
        {kMsgMarkHint, "See Help, Overview, Screen Elements, Main Window for a description."},
    };
    for (const Case& c : cases) {
        const StringEntry* e = FindString(c.Id);
        ASSERT_NE(e, nullptr) << c.Id;
        EXPECT_EQ(std::string_view(e->Text), c.Text) << c.Id;
    }
}

TEST(StringTable, MissingIdsGiveNull) {
    auto entries = StringTableEntries();
    const int missing[] = {INT_MIN, -1, 0, entries.front().Id - 1, 9123, 9600, 9999,
                           entries.back().Id + 1, INT_MAX};
    for (int id : missing)
        EXPECT_EQ(FindString(id), nullptr) << id;
}

TEST(StringTable, ColourNamesAreSixteenInAnsiOrder) {
    const StringEntry* e = FindString(kMsgColourNames);
    ASSERT_NE(e, nullptr);
    std::string_view text = e->Text;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '|');
    std::vector<std::string_view> names;
    for (std::size_t start = 0, bar; (bar = text.find('|', start)) != std::string_view::npos;
         start = bar + 1)
        names.push_back(text.substr(start, bar - start));
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names[0], "Black");
    EXPECT_EQ(names[1], "Red");
    EXPECT_EQ(names[7], "Gray");
    EXPECT_EQ(names[8], "Dark Gray");
    EXPECT_EQ(names[15], "White");
}

// A transfer text is classified by its first two bytes; an ESC anywhere else, or with a
// class letter other than 'e', would be shown as an internal error.
TEST(StringTable, EscapeOnlyAsStatusPrefix) {
    int prefixed = 0;
    for (const StringEntry& e : StringTableEntries()) {
        std::string_view text = e.Text;
        std::size_t esc = text.find('\x1b');
        if (esc == std::string_view::npos)
            continue;
        EXPECT_EQ(esc, 0u) << e.Id;
        ASSERT_GE(text.size(), 2u) << e.Id;
        EXPECT_EQ(text[1], 'e') << e.Id;
        EXPECT_EQ(text.find('\x1b', 1), std::string_view::npos) << e.Id;
        ++prefixed;
    }
    EXPECT_GT(prefixed, 0);
}

// Conversions allowed in the table's formats: flags "-" or "0", a width, an optional
// "l", and one of d, x, o, s; "%%" for a percent sign.
bool FormatIsWellFormed(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (++i == text.size())
            return false;
        if (text[i] == '%')
            continue;
        while (i < text.size() && (text[i] == '-' || text[i] == '0'))
            ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i < text.size() && text[i] == 'l')
            ++i;
        if (i == text.size() || std::string_view("dxos").find(text[i]) == std::string_view::npos)
            return false;
    }
    return true;
}

TEST(StringTable, FormatsUseOnlyKnownConversions) {
    const std::string_view bad[] = {"%", "50%", "%q", "%-", "%5.2f", "%p"};
    for (std::string_view text : bad)
        EXPECT_FALSE(FormatIsWellFormed(text)) << text;
    for (const StringEntry& e : StringTableEntries())
        EXPECT_TRUE(FormatIsWellFormed(e.Text)) << e.Id << ": " << e.Text;
}

} // namespace
} // namespace yax
