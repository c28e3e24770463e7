// A script's variables: its own string ('a') and numeric ('n') variables, newest first,
// before the thirteen system variables ('s') every script starts with; the lookup of a
// name in its three modes; the value a reference expands to; and the expansion of a
// statement's references.
#pragma once

#include "script/ScriptText.h"

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>

namespace yax {

struct ScriptVariable {
    char Kind = 'a';   // 's' system, 'a' string, 'n' numeric
    std::string Name;
    int32_t Number = 0;
    std::string Text;
};

enum class LookupMode { Expand, Create, Existing };

// What the system variables read that belongs to the running script.
struct SystemValues {
    char Meta = '%';
    int32_t LastCc = 0;
    int32_t CallDepth = 0;
    std::function<std::string()> LastLine;
};

class VariableStore {
public:
    VariableStore();

    // The name at the start of text (letters and digits) when it is a valid one.
    static std::string_view NameAt(std::string_view text);

    // Finds the variable named at the start of text. Expand: only a name closed by the
    // meta character; Create and Existing: a name closed by the meta character or
    // making up the whole text. Create makes a string variable when none exists.
    ScriptVariable* Find(std::string_view text, char meta, LookupMode mode);
    // Removes a string or numeric variable (system variables stay).
    void Kill(std::string_view name);

    // The text a variable expands to.
    static std::string Value(const ScriptVariable& v, const SystemValues& sys);

private:
    std::list<ScriptVariable> m_vars;
};

// One expansion pass. In the result, a byte of value 256 stands for a literal meta
// character (%% and references that are no variable), so later passes leave it alone;
// the caller turns it into the meta character after the last pass. A value read from
// the line (lastline) is inserted with its meta characters literal. Returns nothing
// when the statement would grow past kExpandedMax characters.
using ExpandText = std::basic_string<int16_t>;
std::optional<bool> ExpandPass(ExpandText& statement, VariableStore& vars, const SystemValues& sys);
ExpandText ToExpandText(std::string_view text);
std::string FromExpandText(const ExpandText& text, char meta);

} // namespace yax
