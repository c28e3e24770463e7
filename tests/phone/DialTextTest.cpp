// The texts handed to the dialling scripts and the rules that need no line: numbered
// login texts, dial queue lines, the night tariff and the CONNECT rates.
#include "phone/dial/DialQueue.h"
#include "phone/dial/Dialing.h"
#include "phone/book/PhoneBook.h"
#include "serial/modem/ModemControl.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace yax::test {
namespace {

// Each W= gets the next number, and each S= gets the number of the W before it, so an S before any
// W gets 0. Lower-case w and s are upper-cased, and blanks at a field's start are dropped while
// inner ones stay. Fields that are not W= or S= pass unchanged.
TEST(NumberLogin, NumbersWaitAndSendFields)
{
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        {"W=login:|S=guest^M| W=Menu:|S=1^M", "W1=login:|S1=guest^M|W2=Menu:|S2=1^M"},
        {"S=early|w=x|s=y", "S0=early|W1=x|S1=y"},
        {"\t  W=a b|plain|S=c", "W1=a b|plain|S1=c"},
        {"", ""},
        {"X=1|W", "X=1|W"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberLogin(c.In), c.Out) << c.In;
}

// Fills every field a queue line carries, with zone 1 and a login script that still has to be
// numbered.
PhoneEntry QueueEntry(const char* name, int action)
{
    PhoneEntry e{};
    SetField(e.Name, name);
    SetField(e.Number, "555-1234");
    SetField(e.LogFile, "box.log");
    SetField(e.SerialParams, "19200-8N1");
    SetField(e.OptionFile, "fast");
    SetField(e.AutoLogin, "W=login:|S=guest^M");
    e.Emulation = 1;
    e.Zone = 1;
    e.Action = action;
    return e;
}

// The script entry is left out. Each other entry gives one CR LF line, with the tilde removed from
// its name, zone 1 written as b and the login numbered. A missing directory makes WriteDialQueue
// return ENOENT.
TEST(DialQueue, LinesOfMixedSelectionLeaveScriptEntriesOut)
{
    TempDir dir;
    PhoneEntry a = QueueEntry("~Mailbox", kActionDial);
    PhoneEntry b = QueueEntry("Script", kActionScript);
    PhoneEntry c = QueueEntry("X~Box", kActionXDial);
    ASSERT_EQ(WriteDialQueue(dir.Path("DIALQUE"), {&a, &b, &c}), 0);
    const std::string line = "|LOG=box.log|EMU=1|ZONE=b|TEL=555-1234|PARM=19200-8N1|OPTS=fast|W1=login:|S1=guest^M\r\n";
    EXPECT_EQ(ReadFile(dir.Path("DIALQUE")), "BOX=Mailbox" + line + "BOX=XBox" + line);
    EXPECT_EQ(WriteDialQueue(dir.Path("missing/DIALQUE"), {&a}), ENOENT);
}

// The parameters start with a bar and carry only box, log and login, without the number, the line
// settings or the options.
TEST(DialQueue, EntryScriptParameters)
{
    PhoneEntry a = QueueEntry("~Mailbox", kActionXDial);
    EXPECT_EQ(EntryScriptParams(a), "|BOX=Mailbox|LOG=box.log|W1=login:|S1=guest^M");
}

// In these cases the expected value is the zone's index times two, plus one at night. The zone is
// a letter a to d in either case or a digit 0 to 3. Night is before 8, from 18 on, or all of
// Saturday (6) and Sunday (0). A zone outside the range counts as a.
TEST(UnitZone, NightIsWeekendAndOutsideEightToSix)
{
    const struct {
        int Zone, WeekDay, Hour, Expected;
    } cases[] = {
        {'b', 2, 18, 3},  // Tuesday 18:30, zone b: night
        {'b', 2, 17, 2},
        {'B', 2, 8, 2},
        {'a', 2, 7, 1},
        {3, 6, 12, 7},    // Saturday noon
        {'d', 0, 12, 7},  // Sunday
        {9, 3, 12, 0},    // out of range: zone a
    };
    for (const auto& c : cases) {
        ClockFields clock;
        clock.WeekDay = c.WeekDay;
        clock.Hour = c.Hour;
        EXPECT_EQ(UnitZoneFor(c.Zone, clock), c.Expected) << c.Zone << " " << c.WeekDay << " " << c.Hour;
    }
}

// A rate is returned only when its digits have ended, either at the end of a finished line or
// before a following slash or blank, and only when it is a line rate. A missing number or one too
// large gives 0.
TEST(ConnectRate, DecidedWhenTheDigitsEnd)
{
    const struct {
        const char* Line;
        bool Ended;
        long Rate;
    } cases[] = {
        {"CONNECT 1200", false, 0},      // a further digit may follow
        {"CONNECT 1200", true, 1200},
        {"CONNECT 12000", true, 0},      // not a line rate: left alone
        {"CONNECT 1200/", false, 1200},
        {"CONNECT 9600/", false, 9600},
        {"CONNECT 14400", true, 14400},
        {"CONNECT 115200 ", false, 115200},
        {"CONNECT 38400", true, 38400},
        {"CONNECT", true, 0},
        {"CONNECT ", true, 0},
        {"XCONNECT 2400", true, 2400},   // the text at the end of the line counts
        {"CONNECT 99999999999999999", true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnectRateAt(c.Line, static_cast<int>(std::strlen(c.Line)), c.Ended), c.Rate) << c.Line;
}

// A result word must be whole, so BUSYNESS is not BUSY. A trailing blank, or rate details after
// CONNECT, still count.
TEST(ModemResult, WordsOfTheModem)
{
    const struct {
        const char* Line;
        ModemResult Result;
    } cases[] = {
        {"CONNECT 9600/ARQ", ModemResult::Connect}, {"CONNECT", ModemResult::Connect},
        {"BUSY", ModemResult::Busy},                {"NO CARRIER ", ModemResult::NoCarrier},
        {"NO ANSWER", ModemResult::NoAnswer},       {"OK", ModemResult::Ok},
        {"ERROR", ModemResult::Error},              {"BUSYNESS", ModemResult::None},
        {"Welcome", ModemResult::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModemResultOf(c.Line, static_cast<int>(std::strlen(c.Line))), c.Result) << c.Line;
}

} // namespace
} // namespace yax::test
