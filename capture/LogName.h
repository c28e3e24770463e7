// Logfile names from templates: "&" codes stand for the date and time at the moment the
// log is opened ("Y_&m_&d.LOG" on 17 March gives "Y_03_17.LOG"). A code only ever turns
// into digits or "&", so no code can add a directory to a name.
#pragma once

#include "app/Platform.h"

#include <cstddef>
#include <string>

namespace yax {

// Longest template and expanded name, in characters.
constexpr std::size_t kLogNameMax = 259;

struct ExpandedLogName {
    std::string Name;
    bool Cut = false;   // the expansion did not fit in kLogNameMax characters
};

// Expands the codes of a template (letters in either case): "&&" "&", "&D" day, "&H"
// hour, "&I" minute, "&M" month, "&Y" year - 1900, each "%02d"; "&" before any other
// character or at the end stays as written. Stops at kLogNameMax characters.
ExpandedLogName ExpandLogTemplate(const std::string& tmpl, const ClockFields& clock);

} // namespace yax
