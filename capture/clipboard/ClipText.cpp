// Clipboard text for the host.
#include "capture/clipboard/ClipText.h"

#include <algorithm>

namespace yax {

namespace {

constexpr char kQuote[] = "> ";
constexpr int kQuoteColumns = 2;

bool EndsWithLineEnd(const std::string& text)
{
    return !text.empty() && (text.back() == '\r' || text.back() == '\n');
}

std::string WithFinalLineEnd(std::string out, const std::string& text)
{
    if (!EndsWithLineEnd(text))
        out += "\r\n";
    return out;
}

// Calls line(text, hasCr) for each line up to its CR; LFs after a CR are skipped.
template <typename F>
void ForEachLine(const std::string& text, F line)
{
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t cr = text.find('\r', i);
        bool hasCr = cr != std::string::npos;
        std::size_t end = hasCr ? cr : text.size();
        line(text.substr(i, end - i), hasCr);
        i = hasCr ? end + 1 : end;
        while (i < text.size() && text[i] == '\n')
            ++i;
    }
}

} // namespace

std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string SendText(const std::string& text) { return WithFinalLineEnd(text, text); }

std::string SendTextNoCr(const std::string& text)
{
    std::string out;
    ForEachLine(text, [&](const std::string& line, bool) { out += line + ' '; });
    return out;
}

std::string QuotePlain(const std::string& text)
{
    std::string out;
    ForEachLine(text, [&](const std::string& line, bool hasCr) {
        out += kQuote + line;
        if (hasCr)
            out += '\r';
    });
    return WithFinalLineEnd(out, text);
}

std::string QuoteSmart(const std::string& text, int limit)
{
    limit = std::max(limit, kQuoteColumns + 2);
    std::string out = kQuote;
    int column = kQuoteColumns;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && static_cast<unsigned char>(text[end]) >= '!')
            ++end;
        int length = static_cast<int>(end - i);
        if (column + length > limit) {
            if (column > kQuoteColumns) {
                out += "\r";
                out += kQuote;
                column = kQuoteColumns;
                continue;
            }
            if (length > limit - 1) {
                // A word too long for a quoted line of its own fills this one and goes
                // on in the next.
                const int cut = limit - 1;
                out.append(text, i, static_cast<std::size_t>(cut));
                column += cut;
                i += static_cast<std::size_t>(cut);
                continue;
            }
        }
        out.append(text, i, end - i);
        int sent = length;
        if (end < text.size()) {
            out += text[end] == '\r' ? ' ' : text[end];
            ++sent;
            ++end;
        }
        column += sent;
        i = end;
        while (i < text.size() && text[i] == '\n')
            ++i;
    }
    return WithFinalLineEnd(out, text);
}

} // namespace yax
