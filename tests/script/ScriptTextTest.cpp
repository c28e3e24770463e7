// Reading scripts: line ends, statements, caret notation, arguments and their numbers.
#include "script/ScriptText.h"

#include <gtest/gtest.h>

namespace yax {
namespace {

TEST(ScriptText, LoadedTextEndsInExitWithLineEndsConverted)
{
    // \r\n becomes a blank followed by \n, a lone \r becomes \n, and the last line gets its \n
    // before the exit statement.
    EXPECT_EQ(std::string("a \nb\nc\nexit\n"), PrepareScriptText("a\r\nb\rc"));
}

TEST(ScriptText, StatementsEndAtLineEndsAndUnquotedSemicolons)
{
    const std::string text = "send abc ; wait xyz\nsend 'a;b' \"c;'d\"\tx;\n";
    std::size_t pos = 0;
    std::string s;
    std::vector<std::string> got;
    // ReadStatement advances pos past each statement and its terminator, so the loop ends once the
    // text is used up.
    while (pos < text.size()) {
        ASSERT_EQ(StatementRead::Ok, ReadStatement(text, pos, '\'', s));
        got.push_back(s);
    }
    // Semicolons inside either kind of quote do not split, the tab becomes a blank, and the final
    // ";\n" yields one empty statement.
    EXPECT_EQ((std::vector<std::string>{"send abc ", " wait xyz", "send 'a;b' \"c;'d\" x", ""}), got);
    std::string longLine = std::string(199, 'x') + "tail;more\nnext";
    pos = 0;
    // TooLong still moves pos past the rest of the line, so the next read starts at "next".
    EXPECT_EQ(StatementRead::TooLong, ReadStatement(longLine, pos, '\'', s));
    EXPECT_EQ(StatementRead::Ok, ReadStatement(longLine, pos, '\'', s));
    EXPECT_EQ("next", s) << "the rest of the long line is skipped";
}

TEST(ScriptText, CaretNotation)
{
    struct Case {
        std::string in, out;
    } cases[] = {{"a^Mb", "a\rb"}, {"^m^J^[", "\r\n\x1b"}, {"^^x", "^x"}, {"x^", "x^"},
                 {"^@y", std::string("\0y", 2)}};
    // DecodeCaret rewrites the string in place and returns its new length; ^^ is a literal caret,
    // a trailing caret stays, and ^@ gives a NUL byte.
    for (auto c : cases) {
        std::size_t n = DecodeCaret(c.in);
        EXPECT_EQ(c.out, c.in);
        EXPECT_EQ(c.out.size(), n);
    }
}

TEST(ScriptText, ArgumentsAndNumbers)
{
    ScriptArgs a = SplitArgs("  one \"two words\" 'three' -12x '' 99999999999", '\'');
    EXPECT_EQ((std::vector<std::string>{"one", "two words", "three", "-12x", "", "99999999999"}), a.Text);
    // Num takes the leading number of each argument, so -12x gives -12.
    EXPECT_EQ(-12, a.Num[3]);
    EXPECT_EQ(INT32_MAX, a.Num[5]) << "clamped";
    ScriptArgs many = SplitArgs("1 2 3 4 5 6 7 8 9 10 11 12", '\'');
    // Arguments past the tenth are dropped.
    EXPECT_EQ(10u, many.Text.size()) << "only ten are taken";
}

} // namespace
} // namespace yax
