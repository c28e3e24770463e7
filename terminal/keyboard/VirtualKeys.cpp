// The virtual keys of the terminal.
#include "terminal/keyboard/VirtualKeys.h"

#include "app/Commands.h"
#include "app/Platform.h"
#include "options/Options.h"
#include "terminal/Emulator.h"
#include "terminal/ProgramTerminal.h"
#include "terminal/Terminal.h"
#include "terminal/keyboard/KeyEvent.h"
#include "terminal/keyboard/TypedBytes.h"

namespace yax {

namespace {

// Application mode needs VT102 emulation, an existing terminal, and both the cursor-key and the
// keypad modes set by the host; with either mode off the keys send the normal "[" form.
bool ApplicationCursorKeys()
{
    if (Opt.Emulation != kEmulationVt102 || !TheTerminal())
        return false;
    const EmulatorState& s = TheTerminal()->Emu().State();
    return s.CursorKeyMode && s.KeypadMode;
}

// Gives the final letter of a cursor-block key's escape sequence, or 0 for any other key, which
// CursorKeyBytes turns into no bytes at all.
char CursorLetter(int vk)
{
    switch (vk) {
    case kVkEnd: return 'K';
    case kVkHome: return 'H';
    case kVkLeft: return 'D';
    case kVkUp: return 'A';
    case kVkRight: return 'C';
    case kVkDown: return 'B';
    default: return 0;
    }
}

} // namespace

std::string CursorKeyBytes(int vk)
{
    char letter = CursorLetter(vk);
    if (!letter)
        return {};
    // For example, Up gives ESC [ A normally and ESC O A in application mode.
    return {'\x1b', ApplicationCursorKeys() ? 'O' : '[', letter};
}

void CursorKeySend(int vk)
{
    // The three bytes go out at once, in order with the keys typed around them.
    SendTypedBytes(CursorKeyBytes(vk));
}

// Ctrl+Enter sends LF and every other Enter sends CR, Shift+Enter included; Esc, Delete and the
// cursor keys act only with neither Shift nor Ctrl held.
void VirtualKey(int vk, int flags)
{
    const bool shift = flags & kKcShift;
    const bool ctrl = flags & kKcCtrl;
    const bool plain = !shift && !ctrl;
    switch (vk) {
    case kVkEnter:
    case kVkNewline: SendTypedBytes(ctrl ? "\n" : "\r"); break;
    case kVkEsc:
        if (plain)
            SendTypedBytes("\x1b");
        break;
    case kVkPageUp:
        // Plain PgUp starts an upload and Ctrl alone an ASCII send; Shift+PgUp and Ctrl+Shift+PgUp
        // do nothing.
        if (plain)
            PostMenuCommand(CmdUpload);
        else if (ctrl && !shift)
            PostMenuCommand(CmdAsciiSend);
        break;
    case kVkPageDown:
        if (plain)
            PostMenuCommand(CmdDownload);
        break;
    case kVkEnd:
    case kVkHome:
    case kVkLeft:
    case kVkUp:
    case kVkRight:
    case kVkDown:
        if (plain)
            CursorKeySend(vk);
        break;
    case kVkDelete:
        if (plain)
            SendTypedBytes("\x7f");
        break;
    case kVkScrollLock:
        // Scroll Lock acts whatever the modifiers, but only in mode 1, and opens or closes the
        // chat field to match the toggle's current state.
        if (Opt.ScrollLockMode == 1)
            ExecCommand(CmdChatField, ScrollLockOn() ? 1 : 0);
        break;
    default: break;
    }
}

void AltKey(int c)
{
    // Alt+C opens the chat field; any other Alt key does nothing here.
    if (c == 'c')
        ExecCommand(CmdChatField, 1);
}

} // namespace yax
