// Reading a script's text: the loaded text with its appended exit and converted line
// ends, statements (quotes, ';', the length limit), the caret notation for control
// characters, and the split of a statement's arguments with their numeric values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yax {

constexpr std::size_t kStatementMax = 199;   // characters of one statement
constexpr std::size_t kExpandedMax = 263;    // characters of a statement after expansion
constexpr std::size_t kNameMax = 34;         // characters of a variable name
constexpr std::size_t kValueMax = 255;       // characters of a variable's text
constexpr int kMaxArgs = 10;

// The file's bytes as the interpreter reads them: "\nexit\n" appended, then every CR
// LF turned into a blank and every other CR into LF.
std::string PrepareScriptText(std::string bytes);

enum class StatementRead { Ok, TooLong };
// Reads the statement at pos into out (TABs as blanks) and moves pos past the byte
// that ended it (NUL, LF, or ';' outside quotes). A statement that would run past
// kStatementMax characters is refused: TooLong, and pos moves past its line.
StatementRead ReadStatement(std::string_view text, std::size_t& pos, char quote, std::string& out);

// ^^ -> ^, ^c -> c & 0x1F, in place; a '^' at the very end stays a '^'. Returns the
// length (NULs made by ^@ count).
std::size_t DecodeCaret(std::string& text);

// A decimal number as the scripts read it: leading blanks, a sign, the digits up to
// the first non-digit; 0 without digits; clamped to the range of int32.
int32_t NumberOf(std::string_view text);

struct ScriptArgs {
    std::vector<std::string> Text;   // at most kMaxArgs
    std::vector<int32_t> Num;
};
// Splits the text after the keyword: words separated by blanks and TABs, or quoted by
// '"' or the quote character (an empty quoted word counts).
ScriptArgs SplitArgs(std::string_view rest, char quote);

} // namespace yax
