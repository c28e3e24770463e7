// Doorway mode.
#include "terminal/keyboard/Doorway.h"

#include "app/Platform.h"
#include "options/Options.h"
#include "terminal/keyboard/PcKeyCodes.h"
#include "terminal/keyboard/TypedBytes.h"

namespace yax {

namespace {

// A NUL then the code; a code of 0 gives no bytes at all, so keys without an extended code send
// nothing.
std::string Extended(uint8_t code)
{
    return code ? std::string{'\0', static_cast<char>(code)} : std::string();
}

bool ModifierKey(int vk)
{
    return vk == kVkShift || vk == kVkCtrl || vk == kVkAlt || vk == kVkAltGraf;
}

} // namespace

bool DoorwayActive() { return Opt.ScrollLockMode == 2 && ScrollLockOn(); }

std::string DoorwayBytes(const KeyEvent& key)
{
    // On key-up only Alt with a character key (scan code, no virtual key, no character) sends
    // anything.
    if (key.KeyUp) {
        // Alt with a character key goes out when the key is let go.
        if (key.Scan && key.Alt && !key.Vk && !key.Char)
            return Extended(PcExtendedCode(key));
        return {};
    }
    std::string bytes;
    if (key.Char && !key.Ctrl && !key.Alt)
        bytes += static_cast<char>(key.Char);
    else if (key.Vk == kVkEsc)
        bytes += '\x1b';
    else if (key.Vk && !ModifierKey(key.Vk))
        bytes += Extended(PcExtendedCode(key));
    // Ctrl with a character from 0x40 to 0x7A adds its control byte: Ctrl+a (0x61) sends 0x01.
    if (key.Ctrl && !key.Alt && key.Char >= 0x40 && key.Char <= 0x7A)
        bytes += static_cast<char>(key.Char & 0x1F);
    return bytes;
}

// Returns true even when the keystroke sends nothing, so it never reaches other handling.
bool DoorwayKey(const KeyEvent& key)
{
    if (!DoorwayActive())
        return false;
    SendTypedBytes(DoorwayBytes(key));
    return true;
}

} // namespace yax
