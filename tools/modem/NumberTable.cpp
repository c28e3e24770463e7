// The number table of the modem emulator.
#include "tools/modem/NumberTable.h"

#include <cctype>
#include <sstream>

namespace yax::modem {

namespace {

// Accepts one to ten plain digits only, so "-1", "+5" and " 5" fail before conversion; the value
// must then not exceed max, e.g. "120" passes with max 120 and "121" fails.
bool ParseCount(const std::string& text, long max, long& out)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stol(text);
    return out <= max;
}

std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

} // namespace

std::string NormalNumber(const std::string& dial)
{
    std::string s = Trim(dial);
    if (!s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'P' || s[0] == 'p'))
        s.erase(0, 1);
    std::string out;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        // Modifiers are skipped before the letter test because "W" would otherwise be kept as a
        // letter; "T555-0100W," becomes "5550100".
        if (c == 'W' || c == 'w' || c == ',' || c == '@' || c == '!' || c == ';')
            continue;
        // Dashes, dots and other punctuation drop out, and letters are upper-cased, so "555-abc"
        // matches "555ABC".
        if (std::isalnum(u) || c == '*' || c == '#')
            out += static_cast<char>(std::toupper(u));
    }
    return out;
}

std::optional<Target> ParseTarget(const std::vector<std::string>& words, std::string& error)
{
    if (words.empty()) {
        error = "no target";
        return std::nullopt;
    }
    Target t;
    const std::string& what = words[0];
    if (what == "demo") {
        t.Kind = TargetKind::Demo;
    } else if (what == "busy") {
        t.Kind = TargetKind::Busy;
    } else if (what == "no-answer") {
        t.Kind = TargetKind::NoAnswer;
        t.DelaySeconds = 3;
    } else if (auto colon = what.rfind(':'); colon != std::string::npos && colon > 0 && colon + 1 < what.size()) {
        t.Kind = TargetKind::Tcp;
        t.Host = what.substr(0, colon);
        t.Port = what.substr(colon + 1);
        if (t.Host.size() > 2 && t.Host.front() == '[' && t.Host.back() == ']')
            t.Host = t.Host.substr(1, t.Host.size() - 2);
    } else {
        error = "unknown target \"" + what + "\"";
        return std::nullopt;
    }
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        const auto eq = w.find('=');
        const std::string key = w.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : w.substr(eq + 1);
        long n = 0;
        // Only the bare word "raw" is accepted, so "raw=1" is a bad option; a repeated option
        // keeps its last value, and delay= overrides the no-answer default of 3.
        if (key == "raw" && eq == std::string::npos) {
            t.Telnet = false;
        } else if (key == "delay" && ParseCount(value, 120, n)) {
            t.DelaySeconds = static_cast<int>(n);
        } else if (key == "drop" && ParseCount(value, 1000000000, n)) {
            t.DropAfter = n;
        } else if (key == "rate" && ParseCount(value, 4000000, n) && n > 0) {
            t.Rate = n;
        } else {
            error = "bad option \"" + w + "\"";
            return std::nullopt;
        }
    }
    return t;
}

std::vector<NumberEntry> ParseNumberTable(const std::string& text, std::vector<std::string>& errors)
{
    std::vector<NumberEntry> table;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        std::string error;
        const std::string number = NormalNumber(w[0]);
        // The target is parsed first, so an empty number overrides its error; a line "--- demo"
        // reports "no number".
        auto target = ParseTarget(std::vector<std::string>(w.begin() + 1, w.end()), error);
        if (number.empty())
            error = "no number";
        if (!target || number.empty()) {
            errors.push_back("line " + std::to_string(lineNo) + ": " + error);
            continue;
        }
        // Duplicate numbers are all kept; Lookup returns the first one.
        table.push_back({number, *target});
    }
    return table;
}

std::optional<Target> Lookup(const std::vector<NumberEntry>& table, const std::string& dial)
{
    std::string s = Trim(dial);
    if (s.find(':') != std::string::npos) {
        if (!s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'P' || s[0] == 'p') && s.size() > 1
            && !std::isalnum(static_cast<unsigned char>(s[1])))
            s.erase(0, 1);
        s = Trim(s);
        std::string error;
        // The whole string is passed as one word, so no options apply; the parse error is
        // discarded and an unparsable string yields no target.
        return ParseTarget({s}, error);
    }
    const std::string number = NormalNumber(dial);
    for (const NumberEntry& e : table)
        if (e.Number == number)
            return e.Where;
    return std::nullopt;
}

} // namespace yax::modem
