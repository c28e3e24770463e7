// Script text, statements, caret notation and arguments.
#include "script/ScriptText.h"

#include <climits>

namespace yax {

// Carriage returns become line structure. In a CR LF pair the CR turns into a space and the LF
// ends the statement, while a lone CR becomes a newline. For example "a\r\nb\rc" becomes "a
// \nb\nc\nexit\n".
std::string PrepareScriptText(std::string bytes)
{
    // The leading newline ends a last line that has no terminator, so the appended exit always
    // runs as its own statement when control falls off the end.
    bytes += "\nexit\n";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r')
            continue;
        bytes[i] = i + 1 < bytes.size() && bytes[i + 1] == '\n' ? ' ' : '\n';
    }
    return bytes;
}

// Copies one statement starting at pos and stops at NUL, newline, or a ';' outside both kinds of
// quote. Tabs are copied as spaces. A custom quote of '\0' disables it. Inside a double-quoted run
// the custom quote does not toggle, and the reverse also holds. For example, `send "a;b"; wait`
// yields `send "a;b"` and then ` wait`.
StatementRead ReadStatement(std::string_view text, std::size_t& pos, char quote, std::string& out)
{
    out.clear();
    bool inQuote = false, inDouble = false;
    while (pos < text.size()) {
        char c = text[pos];
        if (c == '\0' || c == '\n' || (c == ';' && !inQuote && !inDouble))
            break;
        // The check happens before a character is appended, so a statement of exactly
        // kStatementMax characters is still accepted. One more character skips to the end of the
        // line, past any ';' separators.
        if (out.size() == kStatementMax) {
            // The rest of an over-long line must not run as a statement of its own.
            while (pos < text.size() && text[pos] != '\n' && text[pos] != '\0')
                ++pos;
            if (pos < text.size())
                ++pos;
            return StatementRead::TooLong;
        }
        if (c == quote && quote != '\0' && !inDouble)
            inQuote = !inQuote;
        else if (c == '"' && !inQuote)
            inDouble = !inDouble;
        out += c == '\t' ? ' ' : c;
        ++pos;
    }
    // Steps over the terminator so the next call starts after it. At the end of the text, pos
    // stays at the text's size.
    if (pos < text.size())
        ++pos;
    return StatementRead::Ok;
}

// ^X becomes X & 0x1F, so ^M and ^m both give 13 and ^[ gives 27. ^^ gives a literal caret, and a
// trailing lone caret is kept. ^@ yields a NUL byte, so callers should use the returned length
// rather than treat the result as a C string.
std::size_t DecodeCaret(std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '^' && i + 1 < text.size()) {
            ++i;
            out += text[i] == '^' ? '^' : static_cast<char>(text[i] & 0x1F);
        } else {
            out += text[i];
        }
    }
    text = std::move(out);
    return text.size();
}

// Reads optional blanks, an optional sign and digits, and stops at the first non-digit. "12abc"
// gives 12, and text with no digits gives 0.
int32_t NumberOf(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Pinning the value at INT32_MAX+1 keeps further digits from overflowing int64_t. Negating
        // it then gives exactly INT32_MIN, so "-3000000000" yields INT32_MIN.
        if (value > INT32_MAX)
            value = int64_t{INT32_MAX} + 1;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    if (value < INT32_MIN)
        value = INT32_MIN;
    return static_cast<int32_t>(value);
}

// Fills Text and Num in parallel, one entry per word, and silently drops words beyond kMaxArgs. A
// word that starts with '"' or the custom quote runs to the same character and keeps its blanks.
// An unterminated quote runs to the end, and "" gives an empty word with Num 0.
ScriptArgs SplitArgs(std::string_view rest, char quote)
{
    ScriptArgs args;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t'))
            ++i;
    };
    skipBlanks();
    while (i < rest.size() && static_cast<int>(args.Text.size()) < kMaxArgs) {
        std::string word;
        char c = rest[i];
        if (c == '"' || (c == quote && quote != '\0')) {
            std::size_t end = rest.find(c, i + 1);
            word = std::string(rest.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
            i = end == std::string_view::npos ? rest.size() : end + 1;
        } else {
            std::size_t end = i;
            while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t')
                ++end;
            word = std::string(rest.substr(i, end - i));
            // Only the one separator character is skipped here; skipBlanks then absorbs any run of
            // further blanks.
            i = end < rest.size() ? end + 1 : end;
        }
        args.Num.push_back(NumberOf(word));
        args.Text.push_back(std::move(word));
        skipBlanks();
    }
    return args;
}

} // namespace yax
