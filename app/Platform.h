// The thin platform layer the rest of the program stands on: files with the handle + 1
// convention, time in the program's units, the clock, beeps, message texts by number and
// the program's own keyboard toggle states.
#pragma once

#include <cstdint>
#include <string>

namespace yax {

// ---- Files. Every handle is the system descriptor plus one; 0 means no file.
constexpr int kOpenReadWrite = 1;   // open or create, read-write, exclusive
constexpr int kOpenReplace = 2;     // create or replace, read-write, exclusive
constexpr int kOpenRead = 3;        // existing file, read-only, shared with readers
constexpr int kOpenAppend = 4;      // as kOpenReadWrite, positioned at the end

constexpr int kSeekStart = -1;
constexpr int kSeekCurrent = 0;
constexpr int kSeekEnd = 1;

int FileOpen(const std::string& name, int mode);
int FileRead(int h, void* buf, int n);
int FileWrite(int h, const void* buf, int n);
long FileSeek(int h, long offset, int origin);
void FileClose(int h);
long FileSize(int h);
// The 8.3 form of a path: dots and blanks in name and extension become "_", the name
// is cut to 8 characters and the extension to 3.
std::string ShortName(const std::string& path);

// ---- Time.
struct TimeStamp {
    int Day = 0;        // day of month
    int Minute = 0;     // minutes since midnight
    int Fiftieths = 0;  // fiftieths of a second within the minute
};
void GetTimeStamp(TimeStamp& stamp);
void SleepTicks(int n);  // n fiftieths of a second
void Sleep(int ms);

struct ClockFields {
    long long Seconds = 0;   // seconds since 1970-01-01, local time
    int Hour = 0, Minute = 0, Second = 0;
    int WeekDay = 0;         // 0 = Sunday
    int Day = 0, Month = 0, Year = 0;
    std::string DateText;
    std::string TimeText;
    std::string DateOrder;   // "DMY" or "MDY", read once
    char DateSeparator = 0;  // read once
};
extern ClockFields Clock;
void UpdateClock();
// The date text for the given fields, order and separator.
std::string FormatDate(int day, int month, int year, const std::string& order, char separator);

// One-shot script timing: 0 stops, < 0 polls the long deadline, > 60000 sets a deadline
// counted by the one-second tick, otherwise the millisecond timer 4.
bool ScriptTimer(int ms);

// ---- The desktop's national settings: 1 date order, 2 date separator, 3 currency
// symbol (with a blank when it stands apart), 4 decimal separator.
std::string NationalSetting(int kind);

// ---- Sound.
void Tone(int volume, int microseconds, int hertz);
void AlarmBeep(int n);
void Bell();
void BellN(int n);

// ---- Message texts by number, in 16 rotating buffers of 150 characters.
const char* LoadMsg(int id);

// ---- The program's own keyboard toggles, kept apart from the rest of the desktop.
bool NumLockOn();
bool ScrollLockOn();
void SetNumLock(bool on);
void SetScrollLock(bool on);

// ---- Geometry helper for centring a window over another.
struct WindowRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
};
// Where win goes when centred over over (window-system coordinates, y growing down).
WindowRect CenterRect(const WindowRect& over, const WindowRect& win, bool winIsChild);

} // namespace yax
