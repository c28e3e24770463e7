// Clipboard text for the host: line ends made CR LF, Send with its final line end, Send
// without CRs, plain quoting and the smart re-wrapping at the quote limit.
#include "capture/clipboard/ClipText.h"

#include <gtest/gtest.h>

#include <vector>

namespace yax::test {
namespace {

struct TextCase {
    const char* Name;
    std::string In;
    std::string Out;
};

void Check(const std::vector<TextCase>& cases, std::string (*f)(const std::string&))
{
    for (const TextCase& c : cases)
        EXPECT_EQ(f(c.In), c.Out) << c.Name;
}

TEST(ClipTextTest, LineEndsBecomeCrLf)
{
    Check({{"Lf", "a\nb\n", "a\r\nb\r\n"},
           {"CrLf", "a\r\nb", "a\r\nb"},
           {"Cr", "a\rb\r", "a\r\nb\r\n"},
           {"LfCr", "a\n\rb", "a\r\n\r\nb"},
           {"None", "ab", "ab"}},
          WithCrLf);
}

TEST(ClipTextTest, SendAddsALineEndOnlyWhenMissing)
{
    Check({{"Ended", "a\r\nb\r\n", "a\r\nb\r\n"}, {"Open", "a\r\nb", "a\r\nb\r\n"}}, SendText);
}

TEST(ClipTextTest, SendWithoutCrs)
{
    Check({{"TwoLines", "a\r\nb\r\n", "a b "},
           {"LastLineOpen", "a\r\nb", "a b "},
           {"EmptyLine", "a\r\n\r\nb\r\n", "a  b "},
           {"OneWord", "hello", "hello "}},
          SendTextNoCr);
}

TEST(ClipTextTest, PlainQuoting)
{
    Check({{"TwoLinesEnded", "one\r\ntwo\r\n", "> one\r> two\r"},
           {"TwoLinesOpen", "one\r\ntwo", "> one\r> two\r\n"},
           {"BlankLine", "a\r\n\r\nb\r\n", "> a\r> \r> b\r"}},
          QuotePlain);
}

TEST(ClipTextTest, SmartQuotingWrapsAtTheLimit)
{
    // A paragraph of 100 characters: twenty words of four letters.
    std::string paragraph;
    for (int i = 0; i < 20; ++i)
        paragraph += std::string(i == 0 ? "" : " ") + "word";
    paragraph.resize(100, 'x');
    const std::string quoted = QuoteSmart(paragraph, 77);
    const std::size_t cr = quoted.find('\r');
    ASSERT_NE(cr, std::string::npos);
    EXPECT_EQ(quoted.substr(0, 2), "> ");
    EXPECT_LE(cr, 77u);
    EXPECT_EQ(quoted[cr - 1], ' ');
    EXPECT_EQ(quoted.substr(cr + 1, 2), "> ");
    EXPECT_EQ(quoted.find('\r', cr + 1), quoted.size() - 2);
    EXPECT_EQ(quoted.substr(quoted.size() - 2), "\r\n");

    const std::vector<std::pair<std::string, std::string>> cases = {
        // Line ends become blanks and paragraphs are joined.
        {"one\r\ntwo\r\n", "> one two "},
        {"a b", "> a b\r\n"},
        // A word too long for a line of its own goes on in the next line.
        {"abcdefghij", "> abcdefghi\r> j\r\n"},
        {"ab abcdefghijkl", "> ab \r> abcdefghi\r> jkl\r\n"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(QuoteSmart(in, 10), out) << in;
}

} // namespace
} // namespace yax::test
