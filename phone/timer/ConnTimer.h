// The connection timer: when the current connection started, whether the timer runs,
// and the time kept while it is stopped. The commands Reset, Stop and Go (8036, 8038,
// 8039) and "Set Timer..." (8085) work on the program's one timer; each operation also
// has a form that takes the moment "now", so that its arithmetic can be checked apart
// from the clock.
#pragma once

#include "app/Platform.h"

#include <string>

namespace yax {

struct ConnTimer {
    bool Running = false;
    TimeStamp Start;        // moved back when a stopped timer continues
    TimeStamp Now;          // last moment computed while running; the stop moment after a stop
    TimeStamp Held;         // field-by-field difference kept while stopped
    std::string ElapsedText;  // "%02d:%02d:%02d", for the calling log
    std::string CostText;     // "%3d.%02d", for the calling log
    bool WarnArmed = true;    // the unit warning sounds once per unit
};

// The program's connection timer.
extern ConnTimer ConnectionTimer;

struct ElapsedTime {
    int Hours = 0;
    int Minutes = 0;   // 0..59
    int Seconds = 0;   // 0..59
    long long TotalSeconds() const { return 3600LL * Hours + 60LL * Minutes + Seconds; }
};

// Fiftieths of a second from a's moment to b's, counting the day of the month as a day.
long long FiftiethsBetween(const TimeStamp& a, const TimeStamp& b);

void TimerReset(ConnTimer& timer, const TimeStamp& now);
void TimerStop(ConnTimer& timer, const TimeStamp& now);
void TimerGo(ConnTimer& timer, const TimeStamp& now);

// The elapsed time to show: a running timer is brought to now first. A negative time
// (the day of the month went back, or the clock did) restarts the timer at now.
ElapsedTime TimerElapsed(ConnTimer& timer, const TimeStamp& now);

enum class TimerSetResult { Empty, Invalid, Set };

// "hh:mm:ss": moves the start so that the timer shows that elapsed time; the running
// state stays as it is. Hours run from 0 to 9999.
TimerSetResult SetTimerStart(ConnTimer& timer, const std::string& text, const TimeStamp& now);

// The program's timer at the current time, with the status line and menus refreshed
// (commands 8036, 8038, 8039).
void TimerReset();
void TimerStop();
void TimerGo();
// With the popup "OK" or "Format hh:mm:ss" (scripts use it too).
void SetTimerStart(const std::string& text);
// Command 8085: asks "Timer= ? (hh:mm:ss)".
void CommandTimerSet();

} // namespace yax
