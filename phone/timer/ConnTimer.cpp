// The connection timer and its commands.
#include "phone/timer/ConnTimer.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "phone/timer/LeadingNumber.h"
#include "resources/StringIds.h"

namespace yax {

ConnTimer ConnectionTimer;

namespace {

constexpr long long kFiftiethsPerMinute = 3000;
constexpr long long kFiftiethsPerDay = 1440 * kFiftiethsPerMinute;
constexpr int kMaxHours = 9999;

long long Total(const TimeStamp& t)
{
    return t.Day * kFiftiethsPerDay + t.Minute * kFiftiethsPerMinute + t.Fiftieths;
}

TimeStamp Difference(const TimeStamp& a, const TimeStamp& b)
{
    return {a.Day - b.Day, a.Minute - b.Minute, a.Fiftieths - b.Fiftieths};
}

// The number at text[pos]; at most kMaxHours + 1, so that no text can overflow the sums.
long NumberAt(const std::string& text, std::size_t pos)
{
    return LeadingNumber(text.c_str() + pos, text.size() - pos, kMaxHours);
}

} // namespace

long long FiftiethsBetween(const TimeStamp& a, const TimeStamp& b)
{
    return Total(b) - Total(a);
}

void TimerReset(ConnTimer& timer, const TimeStamp& now)
{
    timer.Start = now;
    timer.Now = now;
    timer.Running = true;
}

void TimerStop(ConnTimer& timer, const TimeStamp& now)
{
    if (!timer.Running)
        return;
    timer.Running = false;
    timer.Now = now;
    timer.Held = Difference(timer.Now, timer.Start);
}

void TimerGo(ConnTimer& timer, const TimeStamp& now)
{
    if (timer.Running)
        return;
    timer.Running = true;
    timer.Now = now;
    timer.Start = Difference(timer.Now, timer.Held);
}

ElapsedTime TimerElapsed(ConnTimer& timer, const TimeStamp& now)
{
    if (timer.Running)
        timer.Now = now;
    long long f = FiftiethsBetween(timer.Start, timer.Now);
    if (f < 0) {
        timer.Start = now;
        timer.Now = now;
        f = 0;
    }
    const long long seconds = f / 50;
    ElapsedTime e;
    e.Seconds = static_cast<int>(seconds % 60);
    e.Minutes = static_cast<int>(seconds / 60 % 60);
    e.Hours = static_cast<int>(seconds / 3600);
    return e;
}

TimerSetResult SetTimerStart(ConnTimer& timer, const std::string& text, const TimeStamp& now)
{
    if (text.empty())
        return TimerSetResult::Empty;
    if (text.size() < 6 || text[2] != ':' || text[5] != ':')
        return TimerSetResult::Invalid;
    const long hours = NumberAt(text, 0);
    const long minutes = NumberAt(text, 3);
    const long seconds = NumberAt(text, 6);
    if (hours < 0 || hours > kMaxHours || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return TimerSetResult::Invalid;

    // Fiftieths since midnight of the new start; before midnight it lies yesterday or
    // earlier, which the day field carries as a plain difference.
    const long long t = now.Minute * kFiftiethsPerMinute + now.Fiftieths - hours * 180000LL -
                        minutes * kFiftiethsPerMinute - seconds * 50LL;
    int day = now.Day;
    long long inDay = t;
    while (inDay < 0) {
        --day;
        inDay += kFiftiethsPerDay;
    }
    timer.Start = {day, static_cast<int>(inDay / kFiftiethsPerMinute), static_cast<int>(inDay % kFiftiethsPerMinute)};
    // A stopped timer shows (and continues from) the given time too.
    if (!timer.Running) {
        timer.Now = now;
        timer.Held = Difference(timer.Now, timer.Start);
    }
    return TimerSetResult::Set;
}

namespace {
TimeStamp CurrentStamp()
{
    TimeStamp now;
    GetTimeStamp(now);
    return now;
}
} // namespace

void TimerReset()
{
    TimerReset(ConnectionTimer, CurrentStamp());
    TheDesktop().Refresh();
}

void TimerStop()
{
    TimerStop(ConnectionTimer, CurrentStamp());
    TheDesktop().Refresh();
}

void TimerGo()
{
    TimerGo(ConnectionTimer, CurrentStamp());
    TheDesktop().Refresh();
}

void SetTimerStart(const std::string& text)
{
    switch (SetTimerStart(ConnectionTimer, text, CurrentStamp())) {
    case TimerSetResult::Empty: break;
    case TimerSetResult::Invalid: StatusPopup("Format hh:mm:ss", 0); break;
    case TimerSetResult::Set: StatusPopup("OK", 0); break;
    }
}

void CommandTimerSet()
{
    if (auto text = Prompt(LoadMsg(kMsgTimerPrompt), "", false))
        SetTimerStart(*text);
}

} // namespace yax
