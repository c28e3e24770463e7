// Box-drawing and block characters drawn as geometry instead of font glyphs, so that
// they fill their cells exactly and join their neighbours without gaps, as on a VGA
// text screen: single and double lines in every combination of the PC's code pages,
// the half and full blocks, and the three shades with the VGA's dot patterns.
#pragma once

#include <vector>

namespace yax {

struct GlyphRect {
    int X = 0, Y = 0, W = 0, H = 0;
    friend bool operator==(const GlyphRect&, const GlyphRect&) = default;
};

// The line weights of a box-drawing character toward each side: 0 none, 1 single,
// 2 double. All zero for other characters.
struct BoxArms {
    int Up = 0, Down = 0, Left = 0, Right = 0;
};
BoxArms BoxArmsOf(char32_t c);

enum class Shade { None, Light, Medium, Dark };
Shade ShadeOf(char32_t c);
// Whether the pixel (x, y) of a cell shows the foreground in the shade.
bool ShadePixel(Shade shade, int x, int y);

// Whether c is drawn by GlyphGeometry (lines, blocks) or ShadePixel (shades).
bool IsGeometricGlyph(char32_t c);

// The rectangles the foreground covers in a cell of w x h pixels, for the lines and
// the blocks; empty for other characters.
std::vector<GlyphRect> GlyphGeometry(char32_t c, int w, int h);

} // namespace yax
