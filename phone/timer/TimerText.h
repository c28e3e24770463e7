// What the status line shows of the connection timer, by the TimerDisplay option:
// 0 the elapsed minutes and seconds, 1 the cost of the units begun, 2 the units used in
// hundredths, 3 the time of day; each behind the zone prefix (letter a-d of the tariff
// zone, upper case while the timer runs, and 1 for day or 2 for night). Computing it
// also refreshes the elapsed and cost texts of the calling log and decides the unit
// warning.
#pragma once

#include "app/Platform.h"
#include "options/Options.h"
#include "phone/timer/ConnTimer.h"

#include <string>

namespace yax {

// The desktop's decimal separator and currency symbol (at most 2 characters).
struct TimerFormat {
    std::string Decimal = ".";
    std::string Currency = "$";
};

// Read from the national settings on the first call and kept.
const TimerFormat& NationalTimerFormat();

// Keeps the first n characters of UTF-8 text.
std::string CutCharacters(const std::string& text, std::size_t n);

// The seconds of one unit in zone z (0 counts as 1) and the cost per unit, read from
// the options' text fields.
int UnitSeconds(const Options& opt, int zone);
int CostPerUnitValue(const Options& opt);

struct TimerView {
    std::string Text;
    bool Warn = false;   // the unit warning is due now
};

// The text for the moment now (the clock gives the time of day). Brings UnitZone into
// 0..7 and updates the timer's elapsed and cost texts and its warning state.
TimerView TimerDisplayText(ConnTimer& timer, Options& opt, const TimeStamp& now,
                           const ClockFields& clock, const TimerFormat& format);

// The program's timer text now; sounds the unit warning (three alarm beeps).
std::string StatusTimerText();

} // namespace yax
