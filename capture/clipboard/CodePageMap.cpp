// Code page tables, built in or from iconv.
#include "capture/clipboard/CodePageMap.h"

#include "app/Startup.h"
#include "terminal/CodePage.h"

#include <iconv.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace yax {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The high half of a code page through iconv; false when the system lacks it.
bool SystemTable(int codePage, std::array<char32_t, 256>& table)
{
    // The system names a page "CPn" or "IBMn"; the numbers 28591 to 28606 are the
    // ISO 8859 parts.
    std::vector<std::string> names = {"CP" + std::to_string(codePage), "IBM" + std::to_string(codePage)};
    if (codePage > 28590 && codePage <= 28606)
        names.insert(names.begin(), "ISO-8859-" + std::to_string(codePage - 28590));
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    for (const std::string& name : names)
        if ((cd = ::iconv_open("UTF-32LE", name.c_str())) != reinterpret_cast<iconv_t>(-1))
            break;
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    for (int b = 0x80; b < 0x100; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[8] = {};
        char* ip = &in;
        char* op = reinterpret_cast<char*>(out);
        size_t il = 1, ol = sizeof out;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (::iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || ol != 4)
            table[b] = kReplacement;
        else
            table[b] = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
    }
    ::iconv_close(cd);
    return true;
}

} // namespace

CodePageMap::CodePageMap(int codePage) : m_codePage(codePage)
{
    const bool builtIn = codePage == 437 || codePage == 850;
    if (!builtIn && !SystemTable(codePage, m_toUnicode))
        m_codePage = 437;
    for (int b = 0; b < 256; ++b)
        if (builtIn || m_codePage == 437 || b < 0x80)
            m_toUnicode[b] = CodePageToUnicode(m_codePage, static_cast<uint8_t>(b));
    // Where two bytes show alike (NUL and the blank), the higher one is the character.
    for (int b = 0; b < 256; ++b)
        if (m_toUnicode[b] != kReplacement)
            m_fromUnicode[m_toUnicode[b]] = static_cast<uint8_t>(b);
}

int CodePageMap::FromUnicode(char32_t c) const
{
    if (c < 0x20 || c == 0x7F)
        return static_cast<int>(c);
    auto it = m_fromUnicode.find(c);
    return it == m_fromUnicode.end() ? -1 : it->second;
}

std::string CodePageMap::ToUtf8(const std::string& bytes) const
{
    std::string text;
    text.reserve(bytes.size());
    for (char b : bytes)
        AppendUtf8(text, ToUnicode(static_cast<uint8_t>(b)));
    return text;
}

std::string CodePageMap::FromUtf8(const std::string& text) const
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        int b = FromUnicode(NextUtf8(text, i));
        bytes += static_cast<char>(b < 0 ? '?' : b);
    }
    return bytes;
}

const CodePageMap& ScreenCodePage()
{
    // Built again only when the setting changes (tests run several code pages).
    static std::unique_ptr<CodePageMap> map;
    static int requested = 0;
    static std::mutex lock;
    std::lock_guard guard(lock);
    if (!map || requested != Startup.CodePage) {
        requested = Startup.CodePage;
        map = std::make_unique<CodePageMap>(requested);
    }
    return *map;
}

char32_t NextUtf8(const std::string& text, std::size_t& i)
{
    auto byte = [&](std::size_t k) { return static_cast<uint8_t>(text[k]); };
    uint8_t b = byte(i++);
    if (b < 0x80)
        return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0 || b >= 0xF8)
        return kReplacement;
    char32_t c = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80)
            return kReplacement;
        c = c << 6 | (byte(i++) & 0x3F);
    }
    return c;
}

} // namespace yax
