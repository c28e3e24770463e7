// Colours of the terminal screen: the ANSI colour numbers 0-7 and the attribute bits
// they stand for, the attribute built from the colour options, and the colour a view
// paints for each of the sixteen attribute colours.
#pragma once

#include <cstdint>

namespace yax {

// ANSI colour 0-7 (black, red, green, yellow, blue, magenta, cyan, white) to the
// attribute's colour bits (1 blue, 2 green, 4 red).
constexpr uint8_t kAnsiToAttr[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint8_t kAttrIntensity = 0x08;

// The attribute of ANSI colours bg and fg (0-7), with the foreground's intensity.
constexpr uint8_t ColorAttr(int bg, int fg, bool intense)
{
    return static_cast<uint8_t>(kAnsiToAttr[bg & 7] << 4 | kAnsiToAttr[fg & 7] |
                                (intense ? kAttrIntensity : 0));
}

// The attribute of the colour options: a background index 0-7 and a foreground index
// 0-15 (indices above 7 are the intense colours).
constexpr uint8_t IndexAttr(int bgIndex, int fgIndex)
{
    return ColorAttr(bgIndex, fgIndex, (fgIndex & 8) != 0);
}

// The attribute with its two nibbles exchanged (foreground and background swapped).
constexpr uint8_t SwapNibbles(uint8_t attr)
{
    return static_cast<uint8_t>((attr << 4 | attr >> 4) & 0xFF);
}

// 0xRRGGBB of attribute colour 0-15 (the foreground nibble, or the background bits),
// in the palette of the classic PC text screen.
uint32_t AttrColorRgb(int colour);

} // namespace yax
