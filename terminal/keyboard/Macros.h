// The function-key macros: F5-F12 and Shift+F1-Shift+F12 send the texts of the Macros
// option, in which a caret codes control characters ("^M" a carriage return, "^[" an
// escape, "^^" one caret), "^&" the password of the phone-book entry of the current
// connection, and a text beginning with "^$=" starts the script it names.
#pragma once

#include <string>

namespace yax {

// The password of the phone-book entry of the current connection; empty when none.
// Set on connect and cleared on disconnect and when a new number is dialled.
extern std::string ConnectPassword;

// The first macro index that is a macro; F1-F4 are the VT102 PF keys.
constexpr int kFirstMacro = 4;
constexpr int kMacroCount = 24;

// What a macro text does: start a script, or send bytes.
struct MacroAction {
    bool IsScript = false;
    std::string Script;   // the script's name
    std::string Bytes;    // what goes to the host
};
MacroAction ExpandMacro(const std::string& text, const std::string& password);

// The text of macro index (0-23) from the options.
std::string MacroText(int index);

// The macro key of index 0-23 (F1-F12, then Shift+F1-Shift+F12) was pressed.
void RunMacro(int index);

} // namespace yax
