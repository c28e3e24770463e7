// The characters of the screen's code page as Unicode, for views and tools that show
// the screen: code page 437 (the default) and 850. Bytes below 32 and 7F are the
// PC's glyphs for them (smileys, arrows, the house), as the screen shows them.
#pragma once

#include <cstdint>
#include <string>

namespace yax {

// The Unicode character of byte b in the code page; pages other than 850 read as 437.
char32_t CodePageToUnicode(int codePage, uint8_t b);

// Appends c to text in UTF-8.
void AppendUtf8(std::string& text, char32_t c);

} // namespace yax
