// The VT102 keypad rules.
#include "terminal/keyboard/KeypadKey.h"

#include "app/Platform.h"
#include "options/Options.h"
#include "terminal/EmulatorState.h"
#include "terminal/keyboard/TypedBytes.h"

namespace yax {

namespace {
// The VT100 application keypad letters of scan codes 47-53 hex.
constexpr char kPadLetters[] = "wxymtuvlqrspn";
constexpr char kEsc = 0x1B;
} // namespace

std::string KeypadBytes(const KeyEvent& key)
{
    if (Opt.Emulation != kEmulationVt102 || key.Ctrl || key.Alt)
        return {};
    // F1-F4 by scan code: F2 (0x3C) sends ESC O Q.
    if (key.Scan >= kScanF1 && key.Scan <= kScanF4)
        return {kEsc, 'O', static_cast<char>('P' + key.Scan - kScanF1)};
    if (!Opt.NoVt100Keypad && !NumLockOn()) {
        // Indexes the 13 letters by scan minus 0x47: keypad 7 (0x47) sends ESC O w, the point
        // (0x53) ESC O n.
        if (key.Scan >= kScanPad7 && key.Scan <= kScanPadPoint)
            return {kEsc, 'O', kPadLetters[key.Scan - kScanPad7]};
        if (key.Scan == kScanPadEnter)
            return {kEsc, 'O', 'M'};
    }
    bool backspace = key.Vk == kVkBackspace;
    // Delete counts only when it types no character.
    bool del = key.Vk == kVkDelete && !key.Char;
    if (!backspace && !del)
        return {};
    // With SwapDelBs Backspace sends DEL and Delete sends BS.
    if (Opt.SwapDelBs)
        backspace = !backspace;
    return std::string(1, backspace ? '\b' : '\x7f');
}

bool KeypadKey(const KeyEvent& key)
{
    std::string bytes = KeypadBytes(key);
    SendTypedBytes(bytes);
    // An empty result sends nothing and leaves the keystroke to the later rules.
    return !bytes.empty();
}

} // namespace yax
