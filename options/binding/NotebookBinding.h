// The bindings of the settings notebook and the conversions around them. Most option
// fields are bound to their controls directly; the bit rate goes through a button index,
// a few numbers through texts, and the font size through the text of its list line.
// Those temporaries are made before the notebook opens and converted back when it is
// confirmed, so the values of pages that were never opened come back unchanged.
#pragma once

#include "options/Options.h"

#include <optional>
#include <string>

namespace yax {

// The ten bit rates of the Serial page's buttons, in button order.
constexpr int kBitRates[10] = {300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};

// The button index of a bit rate, -1 for a rate that has no button.
int BitRateIndex(int baud);

// The bit rate as text in the Serial page's rate field (entry slot kBitRateEntry), which
// takes any rate the driver can set; the lowest rate it accepts.
constexpr int kBitRateEntry = 88;
constexpr int kLowestBitRate = 50;

// The terminal cell size line of the Window page's font list: "%2d X %2d (%s)".
std::string FontSizeText(int width, int height, const char* name);
// Width and height of such a line, nothing when it does not start that way.
struct FontCell {
    int Width;
    int Height;
    bool operator==(const FontCell&) const = default;
};
std::optional<FontCell> ParseFontSizeText(const char* text);

// A number typed as text: leading blanks and a sign, then the leading decimal digits;
// 0 without digits, clamped to the range of int.
int NumberFromText(const char* text);

struct NotebookTemps {
    int32_t BitRateIndex = -1;
    char BreakTime[12] = {};
    char AsciiCharDelay[12] = {};
    char QuoteLimit[12] = {};
    char WarnPercent[12] = {};
    char CaptureSize[13] = {};  // "%dK"
    char FontText[40] = {};
    char BitRate[12] = {};
    int32_t BitRateShown = 0;  // the rate the field showed when the notebook opened
};

// Resets the tables and binds every field of the record to its notebook control,
// through the temporaries where the control shows a converted value.
void BindNotebook(Options& o, NotebookTemps& t);

// After a confirmed notebook: the temporaries back into the record, and a logfile state
// that is not zero becomes 2. A typed bit rate below kLowestBitRate (or no number)
// keeps the rate the record had.
void ConvertNotebook(Options& o, const NotebookTemps& t);

// Whether the confirmed settings deserve the warning kHighSpeedWarning.
bool HighSpeedWarningDue(const Options& o);
constexpr const char* kHighSpeedWarning = "Warning: High speed without RTS/CTS is not reliable!";

} // namespace yax
