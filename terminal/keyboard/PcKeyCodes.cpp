// Scan codes of the US keyboard and the extended codes of the PC keyboard interface.
#include "terminal/keyboard/PcKeyCodes.h"

#include <cctype>
#include <cstring>

namespace yax {

namespace {

// Characters of each key position from scan code 02 on, unshifted and shifted.
constexpr const char* kRowChars[] = {
    "1234567890-=", "!@#$%^&*()_+",   // 02-0D
    "qwertyuiop[]", "QWERTYUIOP{}",   // 10-1B
    "asdfghjkl;'`", "ASDFGHJKL:\"~",  // 1E-29
    "\\zxcvbnm,./", "|ZXCVBNM<>?",    // 2B-35
};
constexpr uint8_t kRowStart[] = {0x02, 0x10, 0x1E, 0x2B};

constexpr uint8_t kScanSpace = 0x39;

// Extended codes of the keys with a virtual key: plain, Shift, Ctrl, Alt.
struct ExtendedCodes {
    int Vk;
    uint8_t Plain, Shift, Ctrl, Alt;
};
constexpr ExtendedCodes kCursorBlock[] = {
    {kVkHome, 0x47, 0x47, 0x77, 0x97},     {kVkUp, 0x48, 0x48, 0x8D, 0x98},
    {kVkPageUp, 0x49, 0x49, 0x84, 0x99},   {kVkLeft, 0x4B, 0x4B, 0x73, 0x9B},
    {kVkRight, 0x4D, 0x4D, 0x74, 0x9D},    {kVkEnd, 0x4F, 0x4F, 0x75, 0x9F},
    {kVkDown, 0x50, 0x50, 0x91, 0xA0},     {kVkPageDown, 0x51, 0x51, 0x76, 0xA1},
    {kVkInsert, 0x52, 0x52, 0x92, 0xA2},   {kVkDelete, 0x53, 0x53, 0x93, 0xA3},
    {kVkBacktab, 0x0F, 0x0F, 0x0F, 0x0F},  {kVkTab, 0, 0x0F, 0x94, 0xA5},
    {kVkBackspace, 0, 0, 0, 0x0E},         {kVkNewline, 0, 0, 0, 0x1C},
    {kVkEnter, 0, 0, 0, 0xA6},
};

uint8_t Pick(const ExtendedCodes& c, const KeyEvent& key)
{
    if (key.Alt)
        return c.Alt;
    if (key.Ctrl)
        return c.Ctrl;
    return key.Shift ? c.Shift : c.Plain;
}

uint8_t FunctionKeyCode(const KeyEvent& key)
{
    int n = key.Vk - kVkF1;   // 0-11
    if (n < 10) {
        if (key.Alt)
            return static_cast<uint8_t>(0x68 + n);
        if (key.Ctrl)
            return static_cast<uint8_t>(0x5E + n);
        return static_cast<uint8_t>((key.Shift ? 0x54 : 0x3B) + n);
    }
    n -= 10;
    if (key.Alt)
        return static_cast<uint8_t>(0x8B + n);
    if (key.Ctrl)
        return static_cast<uint8_t>(0x89 + n);
    return static_cast<uint8_t>((key.Shift ? 0x87 : 0x85) + n);
}

// Alt with a key that types a character: the key's scan code, except for the digit row,
// whose codes follow the function keys'.
uint8_t AltCharacterCode(uint8_t scan)
{
    if (scan >= 0x02 && scan <= 0x0D)
        return static_cast<uint8_t>(scan + 0x76);
    return scan;
}

} // namespace

uint8_t PcScanOfAscii(int c)
{
    if (c == ' ')
        return kScanSpace;
    if (c <= 0 || c > 0x7E)
        return 0;
    for (int row = 0; row < 4; ++row)
        for (int shifted = 0; shifted < 2; ++shifted) {
            const char* chars = kRowChars[row * 2 + shifted];
            if (const char* p = std::strchr(chars, c))
                return static_cast<uint8_t>(kRowStart[row] + (p - chars));
        }
    return 0;
}

uint8_t PcScanOfVirtualKey(int vk)
{
    if (vk >= kVkF1 && vk < kVkF1 + 10)
        return static_cast<uint8_t>(kScanF1 + vk - kVkF1);
    switch (vk) {
    case kVkF1 + 10: return 0x57;
    case kVkF12: return 0x58;
    case kVkEsc: return 0x01;
    case kVkBackspace: return 0x0E;
    case kVkTab:
    case kVkBacktab: return 0x0F;
    case kVkNewline: return 0x1C;
    case kVkCtrl: return 0x1D;
    case kVkShift: return 0x2A;
    case kVkAlt: return 0x38;
    case kVkSpace: return kScanSpace;
    case kVkCapsLock: return 0x3A;
    case kVkNumLock: return 0x45;
    case kVkScrollLock: return 0x46;
    case kVkEnter: return kScanPadEnter;
    case kVkAltGraf: return 0x5E;
    // The cursor block has numbers of its own, apart from the numeric keypad's.
    case kVkHome: return 0x60;
    case kVkUp: return 0x61;
    case kVkPageUp: return 0x62;
    case kVkLeft: return 0x63;
    case kVkRight: return 0x64;
    case kVkEnd: return 0x65;
    case kVkDown: return 0x66;
    case kVkPageDown: return 0x67;
    case kVkInsert: return 0x68;
    case kVkDelete: return 0x69;
    default: return 0;
    }
}

uint8_t PcExtendedCode(const KeyEvent& key)
{
    if (IsFunctionKey(key.Vk))
        return FunctionKeyCode(key);
    for (const ExtendedCodes& c : kCursorBlock)
        if (c.Vk == key.Vk)
            return Pick(c, key);
    if (key.Vk)
        return 0;
    // The keypad's middle key has no virtual key.
    if (key.Scan == 0x4C)
        return key.Ctrl ? 0x8F : 0x4C;
    if (key.Alt && key.Scan)
        return AltCharacterCode(key.Scan);
    return 0;
}

} // namespace yax
