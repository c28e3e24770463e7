// The chat history.
#include "gui/status/ChatHistory.h"

#include <algorithm>
#include <cstring>

namespace yax::gui {

void ChatHistory::Add(const std::string& text)
{
    // A line ends at a NUL of its own, as it would in the store.
    const std::size_t length = std::min({text.find('\0'), text.size(), kSize - 1});
    const std::string line = text.substr(0, length);
    if (line.empty())
        return;
    const std::size_t need = line.size() + 1;
    // Drop the oldest lines until the new one fits behind the newest.
    std::size_t drop = 0;
    while (m_end - drop + need > kSize) {
        const char* start = m_store.data() + drop;
        drop += std::strlen(start) + 1;
    }
    if (drop > 0) {
        std::memmove(m_store.data(), m_store.data() + drop, m_end - drop);
        m_end -= drop;
    }
    std::memcpy(m_store.data() + m_end, line.c_str(), need);
    m_end += need;
    m_browse = m_end;
}

std::string ChatHistory::LineAt(std::size_t pos) const
{
    return std::string(m_store.data() + pos);
}

std::optional<std::string> ChatHistory::Previous()
{
    if (m_browse == 0)
        return std::nullopt;
    // Back over the NUL ending the line before, then to that line's start.
    std::size_t pos = m_browse - 1;
    while (pos > 0 && m_store[pos - 1] != '\0')
        --pos;
    m_browse = pos;
    return LineAt(pos);
}

std::string ChatHistory::Next()
{
    if (m_browse >= m_end)
        return {};
    m_browse += std::strlen(m_store.data() + m_browse) + 1;
    if (m_browse >= m_end)
        return {};
    return LineAt(m_browse);
}

int ChatHistory::Lines() const
{
    return static_cast<int>(std::count(m_store.begin(), m_store.begin() + static_cast<long>(m_end), '\0'));
}

} // namespace yax::gui
