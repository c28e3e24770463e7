// One cell of the terminal screen, in the layout the screen has always had: the
// character in the screen's code page, the attribute byte, and two bytes the program
// keeps zero. Attribute bits 0-2 hold the foreground colour (1 blue, 2 green, 4 red),
// bit 3 its intensity, bits 4-6 the background colour; bit 7 is never set.
#pragma once

#include <cstdint>

namespace yax {

struct Cell {
    uint8_t Ch = ' ';
    uint8_t Attr = 0x07;
    uint8_t Ext = 0;
    uint8_t Reserved = 0;

    friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(sizeof(Cell) == 4, "a cell is four bytes");

constexpr Cell MakeCell(uint8_t ch, uint8_t attr) { return Cell{ch, attr, 0, 0}; }

} // namespace yax
