// Expanding and running the function-key macros.
#include "terminal/keyboard/Macros.h"

#include "app/Commands.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "capture/OptionText.h"
#include "options/Options.h"
#include "resources/StringIds.h"
#include "terminal/keyboard/TypedBytes.h"

#include <cstring>

namespace yax {

std::string ConnectPassword;

namespace {
constexpr char kScriptPrefix[] = "^$=";
}

MacroAction ExpandMacro(const std::string& text, const std::string& password)
{
    MacroAction action;
    // rfind at position 0 tests the prefix only; what follows it is the script name, with no caret
    // expansion.
    if (text.rfind(kScriptPrefix, 0) == 0) {
        action.IsScript = true;
        action.Script = text.substr(std::strlen(kScriptPrefix));
        return action;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '^') {
            action.Bytes += c;
            continue;
        }
        // A caret at the very end adds a NUL byte.
        if (++i == text.size()) {
            // A caret at the very end stands for a NUL byte.
            action.Bytes += '\0';
            break;
        }
        char next = text[i];
        // "^&" inserts the password unchanged, and an empty password adds nothing.
        if (next == '&')
            action.Bytes += password;
        else if (next == '^')
            action.Bytes += '^';
        else
            action.Bytes += static_cast<char>(next & 0x1F);
    }
    return action;
}

std::string MacroText(int index)
{
    if (index < 0 || index >= kMacroCount)
        return {};
    return OptionText(Opt.Macros[index]);
}

void RunMacro(int index)
{
    // Indexes below kFirstMacro belong to F1-F4 and run nothing.
    if (index < kFirstMacro || index >= kMacroCount)
        return;
    std::string text = MacroText(index);
    if (text.empty())
        return;
    // Checked after the empty test, so an empty macro shows no locked popup.
    if (Opt.MacrosLocked) {
        StatusPopup(LoadMsg(kMsgFKeysLocked), 0);
        return;
    }
    MacroAction action = ExpandMacro(text, ConnectPassword);
    if (action.IsScript) {
        // The script starts as a posted command carrying the name from the macro text.
        PostCommand(CmdScriptStart, 0, action.Script);
        return;
    }
    SendTypedBytes(action.Bytes);
}

} // namespace yax
