// Reading a text field of the options record: a loaded options file is outside input,
// so a field may lack its terminating NUL; the text then ends at the field's end.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace yax {

template <std::size_t N>
std::string OptionText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

} // namespace yax
