// The program's string table: every message, title, button label and format that the
// program shows, keyed by number. Callers load a text by its id (see StringIds.h for the
// named ids) and copy it into a message buffer of kStringBufferSize characters, so no
// text is longer than kStringBufferSize - 1. Texts of the transfer engines that report
// progress carry their ESC 'e' class prefix here, exactly as the engines print them.
#pragma once

#include <cstddef>
#include <span>

namespace yax {

struct StringEntry {
    int Id;
    const char* Text;
};

// Size of one message buffer, terminating NUL included.
constexpr std::size_t kStringBufferSize = 150;

// The entry with this id, or nullptr when the table has none.
const StringEntry* FindString(int id);

// All entries, sorted by id, each id once.
std::span<const StringEntry> StringTableEntries();

} // namespace yax
