// The line-drawing table. The five horizontal scan lines all become the single line
// C4, and the control pictures HT, FF, CR, LF and VT a small block.
#include "terminal/LineDrawing.h"

namespace yax {

namespace {
constexpr uint8_t kLineDrawing[32] = {
    0x20, 0x04, 0xB0, 0xFE, 0xFE, 0xFE, 0xFE, 0xF8, 0xF1, 0x14, 0xFE, 0xD9, 0xBF, 0xDA, 0xC0, 0xC5,
    0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC3, 0xB4, 0xC1, 0xC2, 0xB3, 0xF3, 0xF2, 0xE3, 0xD8, 0x9C, 0xF9,
};
} // namespace

void TranslateLineDrawing(const uint8_t* in, uint8_t* out, int n)
{
    for (int i = 0; i < n; ++i) {
        uint8_t c = in[i];
        out[i] = (c >= 0x5F && c <= 0x7E) ? kLineDrawing[c - 0x5F] : c;
    }
}

} // namespace yax
