// Message texts by number, loaded into 16 rotating buffers so that a text stays valid
// until 16 more have been loaded.
#include "app/Platform.h"
#include "resources/StringTable.h"

#include <cstring>

namespace yax {

const char* LoadMsg(int id)
{
    static char buffers[16][kStringBufferSize];
    static unsigned next = 0;
    char* buf = buffers[next++ % 16];
    const StringEntry* entry = FindString(id);
    const char* text = entry ? entry->Text : "<ERROR>";
    std::strncpy(buf, text, kStringBufferSize - 1);
    buf[kStringBufferSize - 1] = 0;
    return buf;
}

} // namespace yax
