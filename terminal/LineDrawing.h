// The VT102 line-drawing character set: the bytes 5F-7E hex shown as the box and
// symbol characters of code page 437/850.
#pragma once

#include <cstdint>

namespace yax {

// Translates n bytes from in to out (which may be the same buffer); bytes outside
// 5F-7E hex pass unchanged.
void TranslateLineDrawing(const uint8_t* in, uint8_t* out, int n);

} // namespace yax
