// Time in the program's units: time stamps in fiftieths of a second, sleeps in ticks,
// the clock fields with the desktop's national date format, and the script timer.
#include "app/Desktop.h"
#include "app/Platform.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace yax {

ClockFields Clock;

namespace {
long long longDeadline = 0;   // clock seconds at which a long script wait ends; 0 = none
}

void GetTimeStamp(TimeStamp& stamp)
{
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    int hundredths = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000) / 10;
    stamp.Day = tm.tm_mday;
    stamp.Minute = tm.tm_hour * 60 + tm.tm_min;
    stamp.Fiftieths = tm.tm_sec * 50 + hundredths / 2;
}

void Sleep(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SleepTicks(int n) { Sleep(n * 20); }

std::string FormatDate(int day, int month, int year, const std::string& order, char separator)
{
    // Two digits of the year: counting from 1900 would show "126" for 2026.
    char buf[32];
    int yy = ((year % 100) + 100) % 100;
    if (order == "MDY")
        std::snprintf(buf, sizeof buf, "%d%c%d%c%02d", month, separator, day, separator, yy);
    else
        std::snprintf(buf, sizeof buf, "%02d%c%02d%c%02d", day, separator, month, separator, yy);
    return buf;
}

void UpdateClock()
{
    if (Clock.DateOrder.empty()) {
        Clock.DateOrder = NationalSetting(1);
        std::string sep = NationalSetting(2);
        Clock.DateSeparator = sep.empty() ? '/' : sep[0];
    }
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Seconds since 1970 counted in local time, as the connection timer expects.
    Clock.Seconds = static_cast<long long>(t) + tm.tm_gmtoff;
    Clock.Hour = tm.tm_hour;
    Clock.Minute = tm.tm_min;
    Clock.Second = tm.tm_sec;
    Clock.WeekDay = tm.tm_wday;
    Clock.Day = tm.tm_mday;
    Clock.Month = tm.tm_mon + 1;
    Clock.Year = tm.tm_year + 1900;
    Clock.DateText = FormatDate(Clock.Day, Clock.Month, Clock.Year, Clock.DateOrder, Clock.DateSeparator);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", Clock.Hour, Clock.Minute, Clock.Second);
    Clock.TimeText = buf;
}

bool ScriptTimer(int ms)
{
    if (ms == 0) {
        TheDesktop().StopTimer(4);
        longDeadline = 0;
        return false;
    }
    if (ms < 0) {
        // The one-second tick refreshes the clock before it polls.
        if (longDeadline != 0) {
            if (Clock.Seconds >= longDeadline) {
                longDeadline = 0;
                return true;
            }
        }
        return false;
    }
    if (ms > 60000) {
        TheDesktop().StopTimer(4);
        UpdateClock();
        longDeadline = Clock.Seconds + ms / 1000;
        return false;
    }
    TheDesktop().StartTimer(4, ms);
    longDeadline = 0;
    return false;
}

} // namespace yax
