// Finding text in the capture.
#include "capture/browse/BrowseSearch.h"

#include <algorithm>

namespace yax {

namespace {

// The match of the pattern at start, if there is one.
std::optional<TextMatch> MatchAt(std::string_view text, std::string_view pattern, const FoldTable& fold,
                                 std::size_t start)
{
    if (text[start] == '\n')
        return std::nullopt;
    std::size_t i = start;
    for (char p : pattern) {
        while (i < text.size() && text[i] == '\n')
            ++i;
        if (i >= text.size())
            return std::nullopt;
        if (fold[static_cast<uint8_t>(text[i])] != fold[static_cast<uint8_t>(p)])
            return std::nullopt;
        ++i;
    }
    return TextMatch{start, i};
}

} // namespace

FoldTable IdentityFold()
{
    FoldTable fold{};
    for (int b = 0; b < 256; ++b)
        fold[static_cast<std::size_t>(b)] = static_cast<uint8_t>(b);
    return fold;
}

std::optional<TextMatch> FindForward(std::string_view text, std::string_view pattern, const FoldTable& fold,
                                     std::size_t from, std::size_t limit)
{
    if (pattern.empty())
        return std::nullopt;
    limit = std::min(limit, text.size());
    const uint8_t first = fold[static_cast<uint8_t>(pattern[0])];
    for (std::size_t s = from; s < limit; ++s) {
        if (fold[static_cast<uint8_t>(text[s])] != first)
            continue;
        if (auto m = MatchAt(text, pattern, fold, s))
            return m;
    }
    return std::nullopt;
}

std::optional<TextMatch> FindBackward(std::string_view text, std::string_view pattern, const FoldTable& fold,
                                      std::size_t before, std::size_t from)
{
    if (pattern.empty())
        return std::nullopt;
    const uint8_t first = fold[static_cast<uint8_t>(pattern[0])];
    for (std::size_t s = std::min(before, text.size()); s > from;) {
        --s;
        if (fold[static_cast<uint8_t>(text[s])] != first)
            continue;
        if (auto m = MatchAt(text, pattern, fold, s))
            return m;
    }
    return std::nullopt;
}

} // namespace yax
