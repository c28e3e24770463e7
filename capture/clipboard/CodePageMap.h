// The screen's code page as Unicode and back: what a cell's byte shows, and which byte
// a typed or pasted character becomes. Code pages 437 and 850 come with the program;
// others (the "/CP:" switch, for example 852 or 866) are read from the system's
// character-set tables. Bytes below 32 and 7F show the PC's glyphs in every page.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace yax {

class CodePageMap {
public:
    explicit CodePageMap(int codePage);

    // The code page the map really holds: 437 for one the system does not know.
    int CodePage() const { return m_codePage; }
    char32_t ToUnicode(uint8_t b) const { return m_toUnicode[b]; }
    // The byte of c; -1 when the page has none. Control characters map to themselves.
    int FromUnicode(char32_t c) const;

    // Screen bytes as UTF-8 text.
    std::string ToUtf8(const std::string& bytes) const;
    // UTF-8 text as screen bytes; characters the page lacks become "?".
    std::string FromUtf8(const std::string& text) const;

private:
    int m_codePage;
    std::array<char32_t, 256> m_toUnicode{};
    std::unordered_map<char32_t, uint8_t> m_fromUnicode;
};

// The map of the screen's code page (the start-up setting).
const CodePageMap& ScreenCodePage();

// Decodes one character of UTF-8 from text at i, moving i past it; malformed bytes
// decode as U+FFFD.
char32_t NextUtf8(const std::string& text, std::size_t& i);

} // namespace yax
