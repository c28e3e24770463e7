// The lines sent from the chat field, kept in a store of 4095 bytes as NUL-terminated
// lines, oldest first. A new line that does not fit pushes out the oldest lines. Up and
// Down browse the lines from the newest back and forward again.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace yax::gui {

class ChatHistory {
public:
    static constexpr std::size_t kSize = 4095;

    // Adds a line (cut to kSize - 1 bytes); an empty line is not kept. Browsing starts
    // again after the newest line.
    void Add(const std::string& line);
    // The line before the one browsed; nothing when there is none.
    std::optional<std::string> Previous();
    // The line after the one browsed; empty after the newest.
    std::string Next();

    std::size_t Used() const { return m_end; }
    int Lines() const;

private:
    std::string LineAt(std::size_t pos) const;

    std::array<char, kSize> m_store{};
    std::size_t m_end = 0;      // the write position
    std::size_t m_browse = 0;   // start of the line browsed; m_end: none
};

} // namespace yax::gui
