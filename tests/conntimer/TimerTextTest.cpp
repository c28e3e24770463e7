// The timer text of the status line for each display mode, the zone prefix, the texts
// of the calling log and the unit warning.
#include "phone/timer/TimerText.h"

#include <gtest/gtest.h>

#include <vector>

namespace yax::test {
namespace {

TimeStamp At(int d, int hh, int mm, int ss) { return {d, hh * 60 + mm, ss * 50}; }

class TimerTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OptionsReset(opt);
        clock.Hour = 14;
        clock.Minute = 7;
        clock.Second = 3;
    }

    // The text after the timer ran for seconds s from 14:05:09 (stopped at the end when
    // running is false).
    TimerView After(int s, bool running = true)
    {
        timer = ConnTimer{};
        TimerReset(timer, At(7, 14, 5, 9));
        TimeStamp now = At(7, 14, 5, 9);
        now.Fiftieths += s * 50;
        now.Minute += now.Fiftieths / 3000;
        now.Fiftieths %= 3000;
        if (!running)
            TimerStop(timer, now);
        return TimerDisplayText(timer, opt, now, clock, format);
    }

    Options opt{};
    ConnTimer timer;
    ClockFields clock;
    TimerFormat format{",", "\xE2\x82\xAC"};  // the euro sign in UTF-8
};

TEST_F(TimerTextTest, EachDisplayModeShowsItsNumber)
{
    // Zone a by day: 360 seconds a unit, 23 hundredths a unit (the defaults).
    struct Case {
        int Mode;
        int Seconds;
        const char* Text;
    } cases[] = {
        {0, 125, "A1:   2:05"},
        {0, 3600 + 125, "A1:   2:05"},               // hours are not shown
        {1, 125, "A1: \xE2\x82\xAC  0,23"},            // one unit begun
        {1, 361, "A1: \xE2\x82\xAC  0,46"},            // two units begun
        {1, 0, "A1: \xE2\x82\xAC  0,00"},
        {2, 125, "A1:   0.34"},                       // 125 / 360 of a unit
        {2, 720, "A1:   2.00"},
        {3, 125, "A 14:07:03"},                       // the clock's time of day
        {7, 125, "A1:   2:05"},                       // an unknown mode shows the elapsed time
    };
    for (const Case& c : cases) {
        opt.TimerDisplay = c.Mode;
        EXPECT_EQ(After(c.Seconds).Text, c.Text) << c.Mode << " " << c.Seconds;
    }
}

TEST_F(TimerTextTest, ZonePrefixShowsZoneTariffAndRunningState)
{
    struct Case {
        int Zone;
        bool Running;
        const char* Text;
        int ZoneAfter;
    } cases[] = {
        {0, true, "A1:   0:10", 0},
        {1, true, "A2:   0:10", 1},
        {6, true, "D1:   0:10", 6},
        {7, false, "d2:   0:10", 7},
        {2, false, "b1:   0:10", 2},
        {9, true, "A2:   0:10", 1},     // brought into 0..7 and stored back
        {-3, true, "C2:   0:10", 5},
    };
    for (const Case& c : cases) {
        opt.UnitZone = c.Zone;
        EXPECT_EQ(After(10, c.Running).Text, c.Text) << c.Zone;
        EXPECT_EQ(opt.UnitZone, c.ZoneAfter);
    }
    opt.TimerDisplay = 3;
    opt.UnitZone = 3;
    EXPECT_EQ(After(10, false).Text, "b 14:07:03");
}

TEST_F(TimerTextTest, MoneyUsesTheCurrencyCutAndPaddedToTwoCharacters)
{
    opt.TimerDisplay = 1;
    struct Case {
        TimerFormat Format;
        const char* Text;
    } cases[] = {
        {{".", "$"}, "A1: $  0.23"},
        {{".", "Fr"}, "A1:Fr  0.23"},
        {{",", "\xE2\x82\xAC "}, "A1:\xE2\x82\xAC   0,23"},
        {{".", ""}, "A1:    0.23"},
    };
    for (const Case& c : cases) {
        format = c.Format;
        EXPECT_EQ(After(100).Text, c.Text);
    }
    EXPECT_EQ(CutCharacters("\xE2\x82\xAC" "uro", 2), "\xE2\x82\xAC" "u");
    EXPECT_EQ(CutCharacters("DM ", 2), "DM");
    EXPECT_EQ(CutCharacters("$", 2), "$");
}

TEST_F(TimerTextTest, UnitTableEntriesAreReadAsNumbers)
{
    opt.TimerDisplay = 2;
    opt.UnitZone = 6;  // zone d by day has no length: one second a unit
    EXPECT_EQ(UnitSeconds(opt, 6), 1);
    // 1234 seconds are 123400 hundredths of a unit, shown without the hundred-thousands.
    EXPECT_EQ(After(1234).Text, "D1: 234.00");

    SetText(opt.UnitLength[2].Text, " 60x");
    EXPECT_EQ(UnitSeconds(opt, 2), 60);
    SetText(opt.UnitLength[3].Text, "-5");
    EXPECT_EQ(UnitSeconds(opt, 3), 1);
    // A field without its terminating NUL ends at the field's end.
    for (char& c : opt.UnitLength[4].Text)
        c = '9';
    EXPECT_EQ(UnitSeconds(opt, 4), 99999);
    EXPECT_EQ(CostPerUnitValue(opt), 23);
}

TEST_F(TimerTextTest, ElapsedAndCostTextsForTheCallingLog)
{
    // Mailbox: 2 minutes 5 seconds in zone a by day.
    After(125);
    EXPECT_EQ(timer.ElapsedText, "00:02:05");
    EXPECT_EQ(timer.CostText, "  0.23");
    SetText(opt.UnitLength[0].Tail, "150");
    After(3 * 3600 + 2 * 60 + 1);   // 31 units begun
    EXPECT_EQ(timer.ElapsedText, "03:02:01");
    EXPECT_EQ(timer.CostText, " 46.50");
}

TEST_F(TimerTextTest, UnitWarningSoundsOncePerUnit)
{
    SetText(opt.UnitLength[0].Text, "60");
    struct Case {
        int Percent;
        std::vector<int> WarnedAt;
    } cases[] = {
        {90, {54, 114, 174}},
        {1, {1, 61, 121}},
        {0, {}},
        {100, {}},
    };
    for (const Case& c : cases) {
        opt.WarnPercent = c.Percent;
        timer = ConnTimer{};
        TimerReset(timer, At(7, 10, 0, 0));
        std::vector<int> warned;
        for (int s = 0; s < 180; ++s) {
            TimeStamp now = At(7, 10, s / 60, s % 60);
            if (TimerDisplayText(timer, opt, now, clock, format).Warn)
                warned.push_back(s);
        }
        EXPECT_EQ(warned, c.WarnedAt) << c.Percent;
    }
}

} // namespace
} // namespace yax::test
