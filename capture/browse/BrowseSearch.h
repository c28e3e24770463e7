// Finding text in the capture for the browse window's find bar. The pattern and the
// capture are bytes of the screen's code page; a fold table maps each byte to the byte
// it is compared as (the identity to match case, each letter's lower-case form to
// ignore it). LF bytes in the capture are skipped, as the window does not show them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yax {

using FoldTable = std::array<uint8_t, 256>;

// Every byte compared as itself.
FoldTable IdentityFold();

struct TextMatch {
    std::size_t Start = 0;
    std::size_t End = 0;   // just after its last byte
};

// The first match that starts at from or later and before limit.
std::optional<TextMatch> FindForward(std::string_view text, std::string_view pattern, const FoldTable& fold,
                                     std::size_t from, std::size_t limit);
// The last match that starts before before and at from or later.
std::optional<TextMatch> FindBackward(std::string_view text, std::string_view pattern, const FoldTable& fold,
                                      std::size_t before, std::size_t from = 0);

} // namespace yax
