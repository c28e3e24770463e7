// How a line request becomes termios2 flags. Kept apart from LineSettings.h because the
// kernel's termios2 cannot share a file with <termios.h>.
#pragma once

#include "serial/LineSettings.h"

#include <asm/termbits.h>

namespace yax {

// Raw 8-bit line with reads that return at once, and the requested rate, framing and
// flow control; the rest of t stays as it was.
void SetLineFlags(termios2& t, const LineRequest& request);

} // namespace yax
