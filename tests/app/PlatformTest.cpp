// The platform layer: files with the handle + 1 convention, 8.3 names, dates, window
// centring, message texts, beeps and the script timer.
#include "app/Platform.h"
#include "options/Options.h"

#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>

namespace yax {
namespace {

using test::ScriptedDesktop;
using test::TempDir;

// The base name is cut to 8 characters and the extension to 3; blanks and any dots before the last
// one become underscores, and the directories are left as they are.
TEST(ShortName, Table)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/d/a long name.text", "/d/a_long_n.tex"},
        {"name.txt", "name.txt"},
        {"verylongfilename", "verylong"},
        {"/x/y.z/file.tar.gz", "/x/y.z/file_tar.gz"},
        {"a b.c d", "a_b.c_d"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(out, ShortName(in)) << in;
}

TEST(Files, HandlePlusOneAndModes)
{
    ScriptedDesktop desktop;
    TempDir dir;
    std::string f = dir.Path("f");
    // Handles are the descriptor plus one, so 0 always means the open failed.
    EXPECT_EQ(0, FileOpen(f, kOpenRead)) << "read-only open of a missing file";

    int h = FileOpen(f, kOpenReplace);
    ASSERT_GT(h, 0);
    EXPECT_EQ(5, FileWrite(h, "hello", 5));
    // A seek returns the new position, so seeking to the end gives the file size.
    EXPECT_EQ(5, FileSeek(h, 0, kSeekEnd)) << "seek to the end gives the size";
    EXPECT_EQ(5, FileSize(h));
    EXPECT_EQ(1, FileSeek(h, 1, kSeekStart));
    char buf[8] = {};
    // Reading up to 8 bytes from position 1 gets the 4 that remain; the zeroed buffer keeps the
    // result terminated for STREQ.
    EXPECT_EQ(4, FileRead(h, buf, 8));
    EXPECT_STREQ("ello", buf);
    // Exclusive: a second open for writing is refused while the first is held, and so
    // is a reader in another process; this process may read what it writes (the
    // current logfile loaded into the capture).
    EXPECT_EQ(0, FileOpen(f, kOpenReadWrite));
    int own = FileOpen(f, kOpenRead);
    EXPECT_GT(own, 0);
    FileClose(own);
    // The child exits with 0 only when its read-only open was refused, so a zero status shows that
    // the exclusive hold reaches other processes.
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(FileOpen(f, kOpenRead) == 0 ? 0 : 1);
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process is kept out";
    FileClose(h);

    h = FileOpen(f, kOpenAppend);
    ASSERT_GT(h, 0);
    FileWrite(h, "!", 1);
    FileClose(h);
    h = FileOpen(f, kOpenRead);
    ASSERT_GT(h, 0);
    // Two read handles on one file may be open together.
    int h2 = FileOpen(f, kOpenRead);
    EXPECT_GT(h2, 0) << "readers share a file";
    std::memset(buf, 0, sizeof buf);
    EXPECT_EQ(6, FileRead(h, buf, 8));
    EXPECT_STREQ("hello!", buf);
    FileClose(h);
    FileClose(h2);

    // Replace empties the file.
    h = FileOpen(f, kOpenReplace);
    EXPECT_EQ(0, FileSize(h));
    FileClose(h);
    // No tone was played, so none of these calls counted as a programming error.
    EXPECT_TRUE(desktop.Tones.empty());
}

TEST(Files, ProgrammingErrorsBeep)
{
    ScriptedDesktop desktop;
    TempDir dir;
    // Mode 7 is not an open mode and whence 5 is not a seek origin; the failed open plays a 300 Hz
    // tone for 1000 ms and the failed seek a 500 Hz tone and returns -1.
    EXPECT_EQ(0, FileOpen(dir.Path("f"), 7));
    int h = FileOpen(dir.Path("f"), kOpenReplace);
    EXPECT_EQ(-1, FileSeek(h, 0, 5));
    FileClose(h);
    ASSERT_EQ(2u, desktop.Tones.size());
    EXPECT_EQ(300, desktop.Tones[0].Hz);
    EXPECT_EQ(1000, desktop.Tones[0].Ms);
    EXPECT_EQ(500, desktop.Tones[1].Hz);
}

TEST(Files, NameTooLongFallsBackToShortName)
{
    ScriptedDesktop desktop;
    TempDir dir;
    // A replacing open of a name too long for the file system is retried under its short name: 300
    // letters plus ".text" become "nnnnnnnn.tex".
    std::string longName = dir.Path(std::string(300, 'n') + ".text");
    int h = FileOpen(longName, kOpenReplace);
    ASSERT_GT(h, 0);
    FileClose(h);
    EXPECT_TRUE(std::filesystem::exists(dir.Path("nnnnnnnn.tex")));
    EXPECT_EQ(0, FileOpen(longName + "x", kOpenRead)) << "read-only opens are not retried";
}

TEST(Clock, DateText)
{
    // The year always has two digits; DMY pads the day and month to two digits, while MDY does
    // not.
    EXPECT_EQ("07.03.94", FormatDate(7, 3, 1994, "DMY", '.'));
    EXPECT_EQ("3/7/94", FormatDate(7, 3, 1994, "MDY", '/'));
    EXPECT_EQ("01-12-26", FormatDate(1, 12, 2026, "DMY", '-'));
    EXPECT_EQ("12/1/05", FormatDate(1, 12, 2005, "MDY", '/'));
}

TEST(Clock, FieldsAndTimeStamp)
{
    // These fields come from the real clock, so only their ranges are checked: the minute of the
    // day is below 1440 and the fiftieths of a second within a minute are below 3000.
    UpdateClock();
    EXPECT_TRUE(Clock.DateOrder == "DMY" || Clock.DateOrder == "MDY");
    EXPECT_EQ(8u, Clock.TimeText.size());
    EXPECT_GE(Clock.Month, 1);
    EXPECT_LE(Clock.Month, 12);
    TimeStamp stamp;
    GetTimeStamp(stamp);
    EXPECT_GE(stamp.Minute, 0);
    EXPECT_LT(stamp.Minute, 24 * 60);
    EXPECT_GE(stamp.Fiftieths, 0);
    EXPECT_LT(stamp.Fiftieths, 60 * 50);
}

TEST(CenterRect, Table)
{
    // With the window over x 100, y 50, 400 by 300, a 200 by 100 window gets x 100 + (400 - 200) /
    // 2 = 200 and y 50 + (300 - 100) / 2 = 150; a child gets the same offsets without the window's
    // own position. A window too wide or too tall is aligned on that edge.
    const WindowRect over{100, 50, 400, 300};
    struct Case {
        WindowRect win;
        bool child;
        WindowRect expect;
    };
    const Case cases[] = {
        {{0, 0, 200, 100}, true, {100, 100, 200, 100}},
        {{0, 0, 200, 100}, false, {200, 150, 200, 100}},
        {{0, 0, 500, 100}, false, {100, 150, 500, 100}},  // wider: left edges aligned
        {{0, 0, 200, 400}, false, {200, 50, 200, 400}},   // taller: top edges aligned
    };
    for (const auto& c : cases) {
        WindowRect r = CenterRect(over, c.win, c.child);
        EXPECT_EQ(c.expect.X, r.X);
        EXPECT_EQ(c.expect.Y, r.Y);
        EXPECT_EQ(c.expect.Width, r.Width);
        EXPECT_EQ(c.expect.Height, r.Height);
    }
}

TEST(LoadMsg, TextsAndRotation)
{
    EXPECT_STREQ("<ERROR>", LoadMsg(1));
    EXPECT_STREQ("US", LoadMsg(9122));
    // A loaded text stays valid until 16 more have been loaded.
    const char* first = LoadMsg(9122);
    std::set<const char*> seen{first};
    for (int i = 0; i < 15; ++i)
        seen.insert(LoadMsg(1));
    EXPECT_EQ(16u, seen.size());
    EXPECT_STREQ("US", first);
    EXPECT_EQ(first, LoadMsg(1)) << "the 17th text reuses the first buffer";
}

TEST(Sound, BellFollowsTheBeepOption)
{
    ScriptedDesktop desktop;
    OptionsReset(Opt);
    // Beep 0 is silent, 1 plays 550 Hz for 200 ms, and 2 shows a "Beep!" popup for 400 ms.
    Opt.Beep = 0;
    Bell();
    EXPECT_TRUE(desktop.Tones.empty());
    Opt.Beep = 1;
    Bell();
    ASSERT_EQ(1u, desktop.Tones.size());
    EXPECT_EQ(550, desktop.Tones[0].Hz);
    EXPECT_EQ(200, desktop.Tones[0].Ms);
    Opt.Beep = 2;
    Bell();
    EXPECT_TRUE(desktop.Logged("popup:Beep!:400"));
    AlarmBeep(2);
    // The third recorded tone is from AlarmBeep, at 1100 Hz for 80 ms.
    ASSERT_EQ(3u, desktop.Tones.size());
    EXPECT_EQ(1100, desktop.Tones[2].Hz);
    EXPECT_EQ(80, desktop.Tones[2].Ms);
}

TEST(ScriptTimer, ShortAndLongWaits)
{
    ScriptedDesktop desktop;
    // A 1500 ms wait runs on desktop timer 4, and -1 polls; a 90000 ms wait instead removes that
    // timer and waits for a deadline checked on the one-second tick.
    EXPECT_FALSE(ScriptTimer(1500));
    EXPECT_EQ(1500, desktop.Timers[4]);
    EXPECT_FALSE(ScriptTimer(-1));
    EXPECT_FALSE(ScriptTimer(90000));
    EXPECT_EQ(0u, desktop.Timers.count(4)) << "a long wait runs on the one-second tick";
    EXPECT_FALSE(ScriptTimer(-1)) << "90 seconds have not passed";
    EXPECT_FALSE(ScriptTimer(0));
    EXPECT_FALSE(ScriptTimer(-1));
}

TEST(ScriptTimer, LongDeadlineFiresOnceAfterItsTime)
{
    ScriptedDesktop desktop;
    EXPECT_FALSE(ScriptTimer(90000));
    // The deadline is compared with Clock.Seconds: 89 seconds later a poll gives false, at 90 it
    // gives true once, and after that every poll gives false.
    long long start = Clock.Seconds;
    Clock.Seconds = start + 89;
    EXPECT_FALSE(ScriptTimer(-1));
    Clock.Seconds = start + 90;
    EXPECT_TRUE(ScriptTimer(-1));
    EXPECT_FALSE(ScriptTimer(-1)) << "true once, then false";
    Clock.Seconds = start + 200;
    EXPECT_FALSE(ScriptTimer(-1));
}

TEST(KeyboardToggles, ProgramKeepsItsOwnStates)
{
    // The states are the program's own: each reads back what was last set.
    SetNumLock(false);
    SetScrollLock(true);
    EXPECT_FALSE(NumLockOn());
    EXPECT_TRUE(ScrollLockOn());
    SetNumLock(true);
    SetScrollLock(false);
    EXPECT_TRUE(NumLockOn());
    EXPECT_FALSE(ScrollLockOn());
}

} // namespace
} // namespace yax
