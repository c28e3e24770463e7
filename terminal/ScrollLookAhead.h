// The scroll look-ahead of brisk, fast and brute scrolling: how many lines a text
// will scroll, so that the screen can be scrolled once by all of them instead of once
// per line feed.
#pragma once

#include <cstdint>

namespace yax {

// The number of LF bytes in the text, or 0 when the line feeds might not land where
// counted or the lines scrolled in early might look different: when the text holds a
// BEL, an escape sequence other than SGR and cursor-forward (ESC, then digits, ";" and
// "[", then a byte other than "m" and "C"), or an SGR that can change the background
// (reverse video, background colours).
int LookAheadLines(const uint8_t* text, int n);

} // namespace yax
