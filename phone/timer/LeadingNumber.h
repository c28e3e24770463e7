// The decimal number at the start of a text, read as the C library's atoi reads it
// (blanks, a sign, digits), but within a given length and without overflow: a value
// whose magnitude passes cap stops growing at cap + 1.
#pragma once

#include <cctype>
#include <cstddef>

namespace yax {

inline long LeadingNumber(const char* text, std::size_t n, long cap)
{
    std::size_t i = 0;
    while (i < n && text[i] && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long value = 0;
    for (; i < n && std::isdigit(static_cast<unsigned char>(text[i])) && value <= cap; ++i)
        value = value * 10 + (text[i] - '0');
    if (value > cap)
        value = cap + 1;
    return negative ? -value : value;
}

} // namespace yax
