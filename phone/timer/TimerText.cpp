// The timer text of the status line.
#include "phone/timer/TimerText.h"

#include "phone/timer/LeadingNumber.h"

#include <cstdio>

namespace yax {

namespace {

// A field holds at most 5 characters; the cap only keeps the arithmetic safe.
constexpr long kFieldCap = 99999999;

// Two numbers with a separator between them: "%3lld", separator, "%02lld".
std::string Pair(long long whole, const std::string& separator, long long part)
{
    char a[32], b[32];
    std::snprintf(a, sizeof a, "%3lld", whole);
    std::snprintf(b, sizeof b, "%02lld", part);
    return a + separator + b;
}

std::size_t CharacterCount(const std::string& text)
{
    std::size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

// "%3d" N / 100, the separator, "%02d" N mod 100.
std::string NumberText(long long n, const std::string& separator)
{
    n %= 100000;
    return Pair(n / 100, separator, n % 100);
}

} // namespace

std::string CutCharacters(const std::string& text, std::size_t n)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == n)
            return text.substr(0, i);
    }
    return text;
}

const TimerFormat& NationalTimerFormat()
{
    static const TimerFormat format = [] {
        TimerFormat f;
        std::string decimal = NationalSetting(4);
        if (!decimal.empty())
            f.Decimal = CutCharacters(decimal, 1);
        f.Currency = CutCharacters(NationalSetting(3), 2);
        return f;
    }();
    return format;
}

int UnitSeconds(const Options& opt, int zone)
{
    const UnitSlot& slot = opt.UnitLength[zone & 7];
    const int u = static_cast<int>(LeadingNumber(slot.Text, sizeof slot.Text, kFieldCap));
    return u <= 0 ? 1 : u;
}

int CostPerUnitValue(const Options& opt)
{
    return static_cast<int>(LeadingNumber(opt.CostPerUnit(), sizeof opt.UnitLength[0].Tail, kFieldCap));
}

TimerView TimerDisplayText(ConnTimer& timer, Options& opt, const TimeStamp& now,
                           const ClockFields& clock, const TimerFormat& format)
{
    const ElapsedTime e = TimerElapsed(timer, now);
    const int z = ((opt.UnitZone % 8) + 8) % 8;
    opt.UnitZone = z;
    const long long u = UnitSeconds(opt, z);
    const long long w = e.TotalSeconds();
    const long long fraction = 100 * w / u;
    const long long cost = CostPerUnitValue(opt) * ((w + u - 1) / u);

    TimerView view;
    const char letter = static_cast<char>((timer.Running ? 'A' : 'a') + z / 2);
    const char digit = static_cast<char>('1' + z % 2);
    std::string prefix{letter, digit, ':'};
    switch (opt.TimerDisplay) {
    case 1: {
        std::string currency = format.Currency;
        while (CharacterCount(currency) < 2)
            currency.insert(0, " ");
        view.Text = prefix + currency + NumberText(cost, format.Decimal);
        break;
    }
    case 2: view.Text = prefix + " " + NumberText(fraction, "."); break;
    case 3: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%c %02d:%02d:%02d", letter, clock.Hour % 100, clock.Minute % 100,
                      clock.Second % 100);
        view.Text = buf;
        break;
    }
    default: view.Text = prefix + " " + NumberText(100LL * e.Minutes + e.Seconds, ":"); break;
    }

    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", e.Hours, e.Minutes, e.Seconds);
    timer.ElapsedText = buf;
    timer.CostText = Pair(cost / 100, ".", cost % 100);

    if (opt.WarnPercent > 0) {
        const long long used = fraction % 100;
        if (used < opt.WarnPercent) {
            timer.WarnArmed = true;
        } else if (timer.WarnArmed) {
            timer.WarnArmed = false;
            view.Warn = true;
        }
    }
    return view;
}

std::string StatusTimerText()
{
    TimeStamp now;
    GetTimeStamp(now);
    TimerView view = TimerDisplayText(ConnectionTimer, Opt, now, Clock, NationalTimerFormat());
    if (view.Warn)
        AlarmBeep(3);
    return view.Text;
}

} // namespace yax
