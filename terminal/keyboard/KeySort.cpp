// Sorting the keystrokes of the terminal window.
#include "terminal/keyboard/KeySort.h"

#include "app/Commands.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "options/Options.h"
#include "terminal/EmulatorState.h"
#include "terminal/ProgramTerminal.h"
#include "terminal/keyboard/Doorway.h"
#include "terminal/keyboard/KeypadKey.h"
#include "terminal/keyboard/Macros.h"
#include "terminal/keyboard/TypedBytes.h"
#include "terminal/keyboard/VirtualKeys.h"
#include "transfer/paced/SendPaced.h"

#include <string>

namespace yax {

namespace {

// Whether the key-down of the Shift+Enter being held was sorted.
bool shiftEnterDownSorted = false;

bool IsShiftEnter(const KeyEvent& key)
{
    return (key.Vk == kVkNewline || key.Vk == kVkEnter) && key.Shift && !key.Ctrl && !key.Alt;
}

// The program keeps its own NumLock and Scroll Lock; their keys switch them the way the
// keyboard switches its lights before a program sees the keystroke.
void SwitchLocks(const KeyEvent& key)
{
    if (key.KeyUp)
        return;
    if (key.Vk == kVkNumLock)
        SetNumLock(!NumLockOn());
    else if (key.Vk == kVkScrollLock)
        SetScrollLock(!ScrollLockOn());
    else
        return;
    Refresh();
}

// The rules for a keystroke that Doorway mode and the keypad left.
bool SortRules(const KeyEvent& key)
{
    // A carriage return counts as no character: Enter goes by its virtual key.
    const int c = key.Char == '\r' ? 0 : key.Char;
    const int flags = KeyFlags(key);
    if (c && !key.Ctrl && !key.Alt) {
        ExecCommand(CmdSendTypedByte, c);
    } else if (IsFunctionKey(key.Vk) && !key.Ctrl && !key.Alt) {
        RunMacro(key.Vk - kVkF1 + (key.Shift ? 12 : 0));
    } else if (key.Vk && !key.Shift && !key.Ctrl && !key.Alt) {
        VirtualKey(key.Vk, flags);
    } else if (key.Ctrl && !key.Alt && c >= 0x40 && c <= 0x7A) {
        ExecCommand(CmdSendTypedByte, c & 0x1F);
    } else if (key.Vk && (key.Shift || key.Ctrl) && !key.Alt) {
        VirtualKey(key.Vk, flags);
    } else if (key.Alt && !key.Ctrl && ((c >= 'a' && c <= 'z') || c == '/')) {
        AltKey(c);
    } else {
        return false;
    }
    return true;
}

} // namespace

bool HoldBackFromAccelerators(const KeyEvent& key)
{
    if (DoorwayActive())
        return true;
    if (!key.Vk || key.Ctrl || key.Alt)
        return false;
    const int lowest = Opt.Emulation == kEmulationVt102 || key.Shift ? kVkF1 : kVkF1 + 1;
    return key.Vk >= lowest && key.Vk <= kVkF12;
}

bool SortKey(const KeyEvent& input)
{
    SwitchLocks(input);
    if (Startup.DebugFlags & kDebugKeys) {
        std::string trace = KeyTraceLine(input);
        conputs(trace.c_str(), static_cast<int>(trace.size()));
    }
    KeyActivity();
    // Esc stops a clipboard text or file that is still going out.
    if (PacedSending() && input.Vk == kVkEsc && !input.KeyUp) {
        SetAsciiAbort(true);
        return true;
    }

    bool handled = DoorwayKey(input);
    if (!handled && !input.Shift && !input.Ctrl && !input.Alt && !input.KeyUp)
        handled = KeypadKey(input);

    // A Shift+Enter whose key-down never arrived counts when it is let go; one whose
    // key-down was sorted already must not send a second line end.
    KeyEvent key = input;
    if (IsShiftEnter(key)) {
        if (!key.KeyUp)
            shiftEnterDownSorted = true;
        else if (!shiftEnterDownSorted)
            key.KeyUp = false;
        else
            shiftEnterDownSorted = false;
    }

    if (handled || key.KeyUp)
        return handled;
    return SortRules(key);
}

} // namespace yax
