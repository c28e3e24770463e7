// Expansion of logfile name templates.
#include "capture/LogName.h"

#include <cctype>
#include <cstdio>
#include <optional>

namespace yax {

namespace {

// The digits a code letter stands for, or nothing for a letter that is no code.
std::optional<int> CodeValue(char letter, const ClockFields& clock)
{
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'D': return clock.Day;
    case 'H': return clock.Hour;
    case 'I': return clock.Minute;
    case 'M': return clock.Month;
    case 'Y': return clock.Year - 1900;
    default: return std::nullopt;
    }
}

} // namespace

ExpandedLogName ExpandLogTemplate(const std::string& tmpl, const ClockFields& clock)
{
    std::string out;
    for (std::size_t i = 0; i < tmpl.size(); ++i) {
        char c = tmpl[i];
        if (c != '&' || i + 1 == tmpl.size()) {
            out += c;
            continue;
        }
        char next = tmpl[++i];
        if (next == '&') {
            out += '&';
        } else if (auto value = CodeValue(next, clock)) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%02d", *value);
            out += digits;
        } else {
            out += c;
            out += next;
        }
    }
    ExpandedLogName result;
    result.Cut = out.size() > kLogNameMax;
    if (result.Cut)
        out.resize(kLogNameMax);
    result.Name = std::move(out);
    return result;
}

} // namespace yax
