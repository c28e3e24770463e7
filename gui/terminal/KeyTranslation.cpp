// Translating Qt key events.
#include "gui/terminal/KeyTranslation.h"

#include "capture/clipboard/CodePageMap.h"
#include "terminal/keyboard/PcKeyCodes.h"

#include <QKeyEvent>

#include <algorithm>

namespace yax::gui {

namespace {

struct PadKey {
    uint8_t Scan;
    char Digit;   // what it types with NumLock on; 0 for none
    int Vk;       // its virtual key with NumLock off
};

// The numeric keypad by the keys Qt reports for it (with the desktop's NumLock on or off).
bool PadKeyOf(int key, PadKey& pad)
{
    switch (key) {
    case Qt::Key_7: case Qt::Key_Home: pad = {0x47, '7', kVkHome}; return true;
    case Qt::Key_8: case Qt::Key_Up: pad = {0x48, '8', kVkUp}; return true;
    case Qt::Key_9: case Qt::Key_PageUp: pad = {0x49, '9', kVkPageUp}; return true;
    case Qt::Key_4: case Qt::Key_Left: pad = {0x4B, '4', kVkLeft}; return true;
    case Qt::Key_5: case Qt::Key_Clear: pad = {0x4C, '5', 0}; return true;
    case Qt::Key_6: case Qt::Key_Right: pad = {0x4D, '6', kVkRight}; return true;
    case Qt::Key_1: case Qt::Key_End: pad = {0x4F, '1', kVkEnd}; return true;
    case Qt::Key_2: case Qt::Key_Down: pad = {0x50, '2', kVkDown}; return true;
    case Qt::Key_3: case Qt::Key_PageDown: pad = {0x51, '3', kVkPageDown}; return true;
    case Qt::Key_0: case Qt::Key_Insert: pad = {0x52, '0', kVkInsert}; return true;
    case Qt::Key_Period: case Qt::Key_Comma: case Qt::Key_Delete: pad = {0x53, '.', kVkDelete}; return true;
    default: return false;
    }
}

int VirtualKeyOf(int key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return kVkF1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return kVkBackspace;
    case Qt::Key_Tab: return kVkTab;
    case Qt::Key_Backtab: return kVkBacktab;
    case Qt::Key_Return: return kVkNewline;
    case Qt::Key_Enter: return kVkEnter;
    case Qt::Key_Shift: return kVkShift;
    case Qt::Key_Control: return kVkCtrl;
    case Qt::Key_Alt: return kVkAlt;
    case Qt::Key_AltGr: return kVkAltGraf;
    case Qt::Key_Pause: return kVkPause;
    case Qt::Key_CapsLock: return kVkCapsLock;
    case Qt::Key_Escape: return kVkEsc;
    case Qt::Key_Space: return kVkSpace;
    case Qt::Key_PageUp: return kVkPageUp;
    case Qt::Key_PageDown: return kVkPageDown;
    case Qt::Key_End: return kVkEnd;
    case Qt::Key_Home: return kVkHome;
    case Qt::Key_Left: return kVkLeft;
    case Qt::Key_Up: return kVkUp;
    case Qt::Key_Right: return kVkRight;
    case Qt::Key_Down: return kVkDown;
    case Qt::Key_Print: return kVkPrintScreen;
    case Qt::Key_Insert: return kVkInsert;
    case Qt::Key_Delete: return kVkDelete;
    case Qt::Key_ScrollLock: return kVkScrollLock;
    case Qt::Key_NumLock: return kVkNumLock;
    case Qt::Key_SysReq: return kVkSysRq;
    default: return 0;
    }
}

// The character a key types with no modifier: the key's letter or symbol.
int BaseCharacter(int key, bool shift)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return (shift ? 'A' : 'a') + (key - Qt::Key_A);
    if (key >= 0x20 && key <= 0x7E)
        return key;
    return 0;
}

// The character of a key typed with Ctrl or Alt: what the key shows, the control
// character Qt made of it taken back to its letter.
int ModifiedCharacter(const QKeyEvent& e, bool shift)
{
    if (int base = BaseCharacter(e.key(), shift))
        return base;
    const QString text = e.text();
    if (text.size() == 1 && text[0].unicode() < 0x20)
        return text[0].unicode() + 0x40;
    return 0;
}

void TranslatePad(KeyEvent& k, int key, bool numLock)
{
    switch (key) {
    case Qt::Key_Enter: k.Scan = kScanPadEnter; k.Vk = kVkEnter; k.Char = '\r'; return;
    case Qt::Key_Minus: k.Scan = 0x4A; k.Char = '-'; return;
    case Qt::Key_Plus: k.Scan = 0x4E; k.Char = '+'; return;
    case Qt::Key_Slash: k.Scan = kScanPadSlash; k.Char = '/'; return;
    case Qt::Key_Asterisk: k.Scan = kScanPadStar; k.Char = '*'; return;
    default: break;
    }
    PadKey pad{};
    if (!PadKeyOf(key, pad))
        return;
    k.Scan = pad.Scan;
    if (numLock)
        k.Char = static_cast<uint8_t>(pad.Digit);
    else
        k.Vk = pad.Vk;
}

} // namespace

KeyEvent TranslateKey(const QKeyEvent& e, const CodePageMap& codePage, bool numLock)
{
    KeyEvent k;
    const Qt::KeyboardModifiers mods = e.modifiers();
    k.Shift = mods & Qt::ShiftModifier;
    k.Ctrl = mods & Qt::ControlModifier;
    k.Alt = mods & Qt::AltModifier;
    k.KeyUp = e.type() == QEvent::KeyRelease;
    k.Repeat = static_cast<uint8_t>(e.isAutoRepeat() ? std::clamp(e.count(), 1, 255) : 1);
    const int key = e.key();

    if (mods & Qt::KeypadModifier) {
        TranslatePad(k, key, numLock);
    } else {
        k.Vk = VirtualKeyOf(key);
        k.Scan = k.Vk ? PcScanOfVirtualKey(k.Vk) : PcScanOfAscii(BaseCharacter(key, false));
        switch (k.Vk) {
        case kVkNewline: k.Char = '\r'; break;
        case kVkBackspace: k.Char = '\b'; break;
        case kVkTab: k.Char = '\t'; break;
        case kVkEsc: k.Char = 0x1B; break;
        case kVkSpace: k.Char = ' '; break;
        case 0:
            if (k.Ctrl || k.Alt) {
                k.Char = static_cast<uint16_t>(ModifiedCharacter(e, k.Shift));
            } else if (!e.text().isEmpty()) {
                std::size_t i = 0;
                int b = codePage.FromUnicode(NextUtf8(e.text().toStdString(), i));
                k.Char = static_cast<uint16_t>(b > 0 ? b : 0);
            }
            break;
        default: break;
        }
    }
    // A key let go types nothing.
    if (k.KeyUp)
        k.Char = 0;
    return k;
}

} // namespace yax::gui
