// A table of the option fields by name, offset and type, so that tools can show and set
// fields of an options image by name.
#pragma once

#include "options/Options.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace yax {

enum class FieldType { Int32, Int16, Text };

struct OptionField {
    const char* Name;     // e.g. "Baud", "UnitLength[3]", "Macros[5]"
    std::size_t Offset;
    FieldType Type;
    std::size_t Size;     // bytes of the field (text: the buffer size with its NUL)
};

std::span<const OptionField> OptionFields();
const OptionField* FindOptionField(const std::string& name);

// The field's value as text: a number, or a quoted text with C escapes.
std::string FieldValueText(const Options& o, const OptionField& f);
// Sets the field from text (a number, or a text that must fit). Returns false when the
// text does not fit the field.
bool SetFieldValue(Options& o, const OptionField& f, const std::string& value);

} // namespace yax
