// Finding text: direction, limits, case and the LFs the window does not show.
#include "capture/browse/BrowseSearch.h"

#include <gtest/gtest.h>

#include <cctype>

namespace yax {
namespace {

// Starts from the identity table and maps only A to Z onto their lower-case letters, so searches
// ignore ASCII case only.
FoldTable AsciiFold()
{
    FoldTable fold = IdentityFold();
    for (int c = 'A'; c <= 'Z'; ++c)
        fold[static_cast<std::size_t>(c)] = static_cast<uint8_t>(std::tolower(c));
    return fold;
}

TEST(BrowseSearch, FindsForwardAndBackwardWithinLimits)
{
    // "abc" starts at 0, 8 and 16; "XYZ" differs only in case.
    const std::string text = "abc xyz abc XYZ abc";
    auto first = FindForward(text, "abc", IdentityFold(), 0, text.size());
    ASSERT_TRUE(first);
    EXPECT_EQ(0u, first->Start);
    EXPECT_EQ(3u, first->End);
    // Starting at 1 passes the match at 0.
    EXPECT_EQ(8u, FindForward(text, "abc", IdentityFold(), 1, text.size())->Start);
    // With the limit at 8, the match at 8 does not count.
    EXPECT_FALSE(FindForward(text, "abc", IdentityFold(), 1, 8)) << "a match must start before the limit";
    EXPECT_EQ(16u, FindBackward(text, "abc", IdentityFold(), text.size())->Start);
    // The match starting at 16 is not before 16, so the one at 8 is found.
    EXPECT_EQ(8u, FindBackward(text, "abc", IdentityFold(), 16)->Start);
    // The fifth argument 9 leaves out the only earlier match, at 8.
    EXPECT_FALSE(FindBackward(text, "abc", IdentityFold(), 16, 9));
    EXPECT_FALSE(FindForward(text, "", IdentityFold(), 0, text.size())) << "an empty pattern finds nothing";
    // From 17 only "bc" is left, so "abcd" cannot fit.
    EXPECT_FALSE(FindForward(text, "abcd", IdentityFold(), 17, text.size())) << "no match runs past the end";
}

TEST(BrowseSearch, CaseFoldAndSkippedLineFeeds)
{
    // "WOR" starts at 7 after "Hello\r\n"; the LF at 10 lies inside the word, and the text ends at
    // 13.
    const std::string text = "Hello\r\nWOR\nLD";
    EXPECT_FALSE(FindForward(text, "world", IdentityFold(), 0, text.size()));
    auto m = FindForward(text, "world", AsciiFold(), 0, text.size());
    ASSERT_TRUE(m) << "the LF inside the word is not shown, so it does not part it";
    EXPECT_EQ(7u, m->Start);
    EXPECT_EQ(text.size(), m->End);
    // The CR between "Hello" and "WOR" is a line end, so the space in the pattern has nothing to
    // match.
    EXPECT_FALSE(FindForward(text, "hello world", AsciiFold(), 0, text.size())) << "a CR still parts lines";
}

} // namespace
} // namespace yax
