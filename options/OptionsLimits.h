// What a loaded or edited options record must hold before the program uses it: every
// text ends within its field, and the numbers that would stop the program (a capture
// buffer larger than memory, a break or a character delay of days) lie in their range.
#pragma once

#include "options/Options.h"

#include <cstddef>
#include <string>
#include <vector>

namespace yax {

// Ranges of the numbers the program cannot use outside them.
constexpr int kCaptureSizeMinK = 1;
constexpr int kCaptureSizeMaxK = 65536;   // 64 MB of scrollback
constexpr int kBreakTimeMaxMs = 10000;
constexpr int kCharDelayMaxMs = 10000;

// Ends every text field of the record within its width: the last byte of each becomes
// NUL (a text that was already shorter is unchanged).
void OptionsTerminateTexts(Options& o);

// Brings the numbers into their ranges; returns one message for each number changed,
// naming the field, the value found and the value used.
std::vector<std::string> OptionsClampNumbers(Options& o);

// Why an image read from a file cannot be used ("too short", "not an options file",
// "version 0.95 is older than 0.96"); empty when it can.
std::string OptionsImageProblem(const unsigned char* data, std::size_t size);

} // namespace yax
