// The connection timer: reset, stop, go, the elapsed time and "Set Timer".
#include "phone/timer/ConnTimer.h"

#include "tests/support/ScriptedDesktop.h"

#include <gtest/gtest.h>

namespace yax::test {
namespace {

// A moment on the day of the month d at hh:mm:ss (plus fiftieths).
TimeStamp At(int d, int hh, int mm, int ss, int f = 0) { return {d, hh * 60 + mm, ss * 50 + f}; }

std::string Show(const ElapsedTime& e)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", e.Hours, e.Minutes, e.Seconds);
    return buf;
}

TEST(ConnTimerTest, ResetStartsNowAndRuns)
{
    ConnTimer t;
    TimerReset(t, At(7, 14, 5, 9));
    EXPECT_TRUE(t.Running);
    EXPECT_EQ(Show(TimerElapsed(t, At(7, 14, 7, 14))), "0:02:05");
}

TEST(ConnTimerTest, StopKeepsTheTimeAndGoContinuesFromIt)
{
    ConnTimer t;
    TimerReset(t, At(7, 10, 0, 0));
    TimerStop(t, At(7, 10, 1, 30));
    EXPECT_FALSE(t.Running);
    // The stopped timer shows the same time however late it is read.
    EXPECT_EQ(Show(TimerElapsed(t, At(7, 11, 0, 0))), "0:01:30");
    TimerGo(t, At(7, 12, 0, 0));
    EXPECT_TRUE(t.Running);
    EXPECT_EQ(Show(TimerElapsed(t, At(7, 12, 0, 45))), "0:02:15");
}

TEST(ConnTimerTest, StopAndGoTwiceChangeNothing)
{
    ConnTimer t;
    TimerReset(t, At(7, 10, 0, 0));
    TimerGo(t, At(7, 10, 5, 0));   // running already: the start stays
    EXPECT_EQ(Show(TimerElapsed(t, At(7, 10, 5, 0))), "0:05:00");
    TimerStop(t, At(7, 10, 6, 0));
    TimerStop(t, At(7, 10, 9, 0)); // stopped already: the stop moment stays
    EXPECT_EQ(Show(TimerElapsed(t, At(7, 10, 9, 0))), "0:06:00");
}

TEST(ConnTimerTest, ElapsedTimeBorrowsAndCrossesMidnight)
{
    struct Case {
        TimeStamp Start, Now;
        const char* Shown;
    } cases[] = {
        {At(7, 10, 0, 59, 49), At(7, 10, 1, 0, 0), "0:00:00"},   // 1/50 s
        {At(7, 10, 0, 30, 10), At(7, 10, 1, 29, 9), "0:00:58"},  // 58.98 s, seconds borrow a minute
        {At(7, 23, 59, 0), At(8, 0, 1, 0), "0:02:00"},
        {At(7, 1, 0, 0), At(9, 3, 4, 5), "50:04:05"},
    };
    for (const Case& c : cases) {
        ConnTimer t;
        TimerReset(t, c.Start);
        EXPECT_EQ(Show(TimerElapsed(t, c.Now)), c.Shown);
    }
}

TEST(ConnTimerTest, NegativeElapsedTimeRestartsTheTimer)
{
    // Across the end of a month the day of the month goes back.
    ConnTimer t;
    TimerReset(t, At(31, 23, 0, 0));
    EXPECT_EQ(Show(TimerElapsed(t, At(1, 0, 30, 0))), "0:00:00");
    EXPECT_EQ(Show(TimerElapsed(t, At(1, 0, 31, 0))), "0:01:00");
}

TEST(ConnTimerTest, SetTimerStartParsesAndChecksTheText)
{
    struct Case {
        const char* Text;
        TimerSetResult Result;
        const char* Shown;  // elapsed right after, for accepted texts
    } cases[] = {
        {"", TimerSetResult::Empty, nullptr},
        {"01:30:00", TimerSetResult::Set, "1:30:00"},
        {"00:00:59", TimerSetResult::Set, "0:00:59"},
        {"12:34:56 and more", TimerSetResult::Set, "12:34:56"},
        {"1:30:00", TimerSetResult::Invalid, nullptr},   // the third character is not ":"
        {"01:30", TimerSetResult::Invalid, nullptr},
        {"01-30-00", TimerSetResult::Invalid, nullptr},
        {"00:60:00", TimerSetResult::Invalid, nullptr},
        {"00:00:60", TimerSetResult::Invalid, nullptr},
        {"-1:00:00", TimerSetResult::Invalid, nullptr},
        {"00:-1:00", TimerSetResult::Invalid, nullptr},
        {"00:00:99999999999999999999", TimerSetResult::Invalid, nullptr},
    };
    for (const Case& c : cases) {
        ConnTimer t;
        TimerReset(t, At(7, 20, 0, 0));
        const TimeStamp before = t.Start;
        EXPECT_EQ(SetTimerStart(t, c.Text, At(7, 20, 0, 0)), c.Result) << c.Text;
        if (c.Shown) {
            EXPECT_EQ(Show(TimerElapsed(t, At(7, 20, 0, 0))), c.Shown) << c.Text;
        } else {
            EXPECT_EQ(FiftiethsBetween(before, t.Start), 0) << c.Text;
        }
        EXPECT_TRUE(t.Running) << c.Text;
    }
}

TEST(ConnTimerTest, SetTimerStartBeforeMidnightMovesToYesterday)
{
    ConnTimer t;
    TimerReset(t, At(7, 0, 10, 0));
    ASSERT_EQ(SetTimerStart(t, "01:30:00", At(7, 0, 10, 0)), TimerSetResult::Set);
    EXPECT_EQ(t.Start.Day, 6);
    EXPECT_EQ(t.Start.Minute, 22 * 60 + 40);
    EXPECT_EQ(t.Start.Fiftieths, 0);
    EXPECT_EQ(Show(TimerElapsed(t, At(7, 0, 10, 0))), "1:30:00");

    ASSERT_EQ(SetTimerStart(t, "50:00:00", At(7, 0, 10, 0)), TimerSetResult::Set);
    EXPECT_EQ(Show(TimerElapsed(t, At(7, 0, 10, 0))), "50:00:00");
}

TEST(ConnTimerTest, SetTimerStartOnAStoppedTimerShowsAndKeepsTheGivenTime)
{
    ConnTimer t;
    TimerReset(t, At(7, 9, 0, 0));
    TimerStop(t, At(7, 9, 10, 0));
    ASSERT_EQ(SetTimerStart(t, "00:03:00", At(7, 12, 0, 0)), TimerSetResult::Set);
    EXPECT_FALSE(t.Running);
    EXPECT_EQ(Show(TimerElapsed(t, At(7, 13, 0, 0))), "0:03:00");
    TimerGo(t, At(7, 14, 0, 0));
    EXPECT_EQ(Show(TimerElapsed(t, At(7, 14, 0, 20))), "0:03:20");
}

// The commands on the program's timer, through the desktop.
class TimerCommandTest : public ::testing::Test {
protected:
    void SetUp() override { ConnectionTimer = ConnTimer{}; }
    ScriptedDesktop desktop;
};

TEST_F(TimerCommandTest, ResetStopAndGoRefreshTheStatus)
{
    TimerReset();
    EXPECT_TRUE(ConnectionTimer.Running);
    TimerStop();
    EXPECT_FALSE(ConnectionTimer.Running);
    TimerGo();
    EXPECT_TRUE(ConnectionTimer.Running);
    EXPECT_EQ(desktop.Refreshes, 3);
}

TEST_F(TimerCommandTest, SetTimerAsksAndAnswersWithAPopup)
{
    struct Case {
        std::optional<std::string> Answer;
        const char* Popup;  // nullptr: none
    } cases[] = {
        {std::nullopt, nullptr},
        {std::string(), nullptr},
        {std::string("1:00:00"), "popup:Format hh:mm:ss:"},
        {std::string("00:10:00"), "popup:OK:"},
    };
    for (const Case& c : cases) {
        desktop.Log.clear();
        desktop.PromptAnswers.push_back(c.Answer);
        CommandTimerSet();
        ASSERT_FALSE(desktop.Log.empty());
        EXPECT_EQ(desktop.Log.front(), "prompt:Timer= ? (hh:mm:ss):");
        EXPECT_EQ(desktop.Logged("popup:"), c.Popup != nullptr);
        if (c.Popup) {
            EXPECT_TRUE(desktop.Logged(c.Popup)) << desktop.Log.back();
        }
    }
    TimeStamp now;
    GetTimeStamp(now);
    // The last answer set the start ten minutes back (give or take the test's own time).
    const long long f = FiftiethsBetween(ConnectionTimer.Start, now);
    EXPECT_GE(f, 600 * 50);
    EXPECT_LT(f, 610 * 50);
}

} // namespace
} // namespace yax::test
