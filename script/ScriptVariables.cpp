// Variables, their values and the expansion of references.
#include "script/ScriptVariables.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace yax {

namespace {

// Both marks lie above every byte value, so a later ExpandPass never takes them for the meta
// character, and its name scan stops at them.
constexpr int16_t kLiteralMeta = 256;
constexpr int16_t kUnknownMark = 257;   // around a name that is no variable

// The constructor turns each name into an 's' variable, matched regardless of case, so Find
// returns the system variable for "DATE" and never creates a script variable of that name.
const char* const kSystemNames[] = {"meta", "lastline", "with", "lastcc", "callnest", "date", "time",
                                    "day", "month", "year", "hour", "minute", "second"};

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Zero-padded to two digits: 7 gives "07". Wider values keep all their digits.
std::string Two(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

} // namespace

// System variables sit at the back. Find puts each new script variable at the front, so the list
// runs newest first.
VariableStore::VariableStore()
{
    for (const char* name : kSystemNames)
        m_vars.push_back({'s', name, 0, {}});
}

// Stops at the first byte that is not a letter or digit, so the result may be empty. Its length is
// checked by the caller, not here.
std::string_view VariableStore::NameAt(std::string_view text)
{
    std::size_t n = 0;
    while (n < text.size() && IsNameChar(text[n]))
        ++n;
    return text.substr(0, n);
}

// With meta '%': "abc%x" gives "abc" in every mode. "abc" alone is accepted only by Create and
// Existing. "abc def" is refused in all modes.
ScriptVariable* VariableStore::Find(std::string_view text, char meta, LookupMode mode)
{
    std::string_view name = NameAt(text);
    if (name.empty() || name.size() > kNameMax)
        return nullptr;
    bool closed = name.size() < text.size() && text[name.size()] == meta;
    if (!closed && (mode == LookupMode::Expand || name.size() != text.size()))
        return nullptr;
    // Script variables need the exact name. System ones ignore case.
    for (ScriptVariable& v : m_vars)
        if (v.Kind == 's' ? SameIgnoringCase(v.Name, name) : v.Name == name)
            return &v;
    if (mode != LookupMode::Create)
        return nullptr;
    // Pointers returned earlier stay valid across this insertion because the store is a std::list.
    // Only Kill invalidates them.
    m_vars.push_front({'a', std::string(name), 0, {}});
    return &m_vars.front();
}

// Removes every string or numeric variable with exactly this name. A name with no match changes
// nothing.
void VariableStore::Kill(std::string_view name)
{
    m_vars.remove_if([&](const ScriptVariable& v) { return v.Kind != 's' && v.Name == name; });
}

// The local time is read on every call, even for names that do not use it.
std::string VariableStore::Value(const ScriptVariable& v, const SystemValues& sys)
{
    if (v.Kind == 'a')
        return v.Text;
    if (v.Kind == 'n')
        return std::to_string(v.Number);
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    const std::string& n = v.Name;
    if (n == "meta")
        return std::string(1, sys.Meta);
    if (n == "lastline")
        return sys.LastLine ? sys.LastLine() : std::string();
    if (n == "with")
        return "with";
    if (n == "lastcc")
        return std::to_string(sys.LastCc);
    if (n == "callnest")
        return std::to_string(sys.CallDepth);
    if (n == "date")
        return std::string(months[t.tm_mon]) + "-" + Two(t.tm_mday) + "-" + std::to_string(t.tm_year + 1900) + "-" +
               days[t.tm_wday];
    if (n == "time")
        return Two(t.tm_hour) + "." + Two(t.tm_min) + "." + Two(t.tm_sec);
    if (n == "day")
        return Two(t.tm_mday);
    if (n == "month")
        return Two(t.tm_mon + 1);
    if (n == "year")
        return Two(t.tm_year);
    if (n == "hour")
        return Two(t.tm_hour);
    if (n == "minute")
        return Two(t.tm_min);
    if (n == "second")
        return Two(t.tm_sec);
    return {};
}

// Widening through unsigned char keeps bytes 128 to 255 positive and below the marks.
ExpandText ToExpandText(std::string_view text)
{
    ExpandText out;
    for (char c : text)
        out += static_cast<int16_t>(static_cast<unsigned char>(c));
    return out;
}

std::string FromExpandText(const ExpandText& text, char meta)
{
    std::string out;
    for (int16_t c : text)
        out += c == kLiteralMeta || c == kUnknownMark ? meta : static_cast<char>(c);
    return out;
}

std::optional<bool> ExpandPass(ExpandText& statement, VariableStore& vars, const SystemValues& sys)
{
    const auto meta = static_cast<int16_t>(static_cast<unsigned char>(sys.Meta));
    ExpandText out;
    bool substituted = false;
    std::size_t i = 0;
    while (i < statement.size()) {
        // A NUL meta character turns expansion off: every element is copied as it is.
        if (statement[i] != meta || sys.Meta == '\0') {
            out += statement[i++];
        } else {
            // The text after the meta character, as bytes (marks end it).
            std::string after;
            // Collects the candidate name from what follows. It stops at a mark, so a name never
            // runs into text a previous pass marked.
            for (std::size_t k = i + 1; k < statement.size() && statement[k] < 256; ++k)
                after += static_cast<char>(statement[k]);
            ++i;
            std::string_view name = VariableStore::NameAt(after);
            bool closed = !name.empty() && name.size() < after.size() && after[name.size()] == sys.Meta &&
                          name.size() <= kNameMax;
            // Lone meta traced: "%x y" finds "x" followed by a blank, not the meta character. It
            // becomes a literal meta and "x y" is copied on. "%%" yields an empty name, and the
            // check below skips the second '%'.
            if (closed) {
                ScriptVariable* v = vars.Find(after, sys.Meta, LookupMode::Expand);
                if (v) {
                    std::string value = VariableStore::Value(*v, sys);
                    bool fromLine = v->Kind == 's' && v->Name == "lastline";
                    for (char c : value) {
                        auto b = static_cast<int16_t>(static_cast<unsigned char>(c));
                        // A meta character in the line's text becomes the literal mark, so a later
                        // pass does not expand it.
                        out += fromLine && b == meta ? kLiteralMeta : b;
                    }
                } else {
                    int32_t code = NumberOf(name);
                    bool numeric = std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
                    // An unknown all-digit name from 1 to 255 inserts that byte: "%65%" gives 'A'.
                    if (numeric && code >= 1 && code <= 255) {
                        out += static_cast<int16_t>(code);
                    } else {
                        // No such variable: the reference stays as written.
                        out += kUnknownMark;
                        out += ToExpandText(name);
                        out += kUnknownMark;
                    }
                }
                // Set for unknown names too. Their marks keep the next pass from meeting them
                // again.
                substituted = true;
                i += name.size();
            } else {
                out += kLiteralMeta;
            }
            if (i < statement.size() && statement[i] == meta)
                ++i;
        }
        // Checked after every element. On overflow the statement is left as it was.
        if (out.size() > kExpandedMax)
            return std::nullopt;
    }
    statement = std::move(out);
    return substituted;
}

} // namespace yax
