// Logfile name templates and their date and time codes.
#include "capture/LogName.h"

#include <gtest/gtest.h>

#include <string>

namespace yax {
namespace {

ClockFields At(int year, int month, int day, int hour, int minute)
{
    ClockFields c;
    c.Year = year;
    c.Month = month;
    c.Day = day;
    c.Hour = hour;
    c.Minute = minute;
    return c;
}

// Each case runs the template through the clock. Codes are case-blind and give two digits each,
// and the year is counted from 1900, so 1994 gives "94" and 2024 gives "124". "&&" gives one "&".
// An unknown code, or an "&" at the end, stays as written, so "&&&d" on the 9th reads "&" then
// "09". Text outside codes, like the "Y_" prefix, is copied as it is.
TEST(LogName, CodesBecomeDateAndTimeDigits)
{
    struct Case {
        const char* tmpl;
        ClockFields clock;
        const char* name;
    };
    const Case cases[] = {
        {"Y_&m_&d.LOG", At(1994, 3, 17, 0, 0), "Y_03_17.LOG"},
        {"&Y&M&D&&.TXT", At(1994, 1, 5, 0, 0), "940105&.TXT"},
        {"&y&m&d", At(2024, 12, 31, 0, 0), "1241231"},
        {"T&h&i.log", At(1994, 1, 1, 7, 4), "T0704.log"},
        {"&H:&I", At(1994, 1, 1, 23, 59), "23:59"},
        {"&&d", At(1994, 1, 9, 0, 0), "&d"},
        {"&&&d", At(1994, 1, 9, 0, 0), "&09"},
        {"a&xb&1&.", At(1994, 1, 1, 0, 0), "a&xb&1&."},
        {"&/..", At(1994, 1, 1, 0, 0), "&/.."},
        {"end&", At(1994, 1, 1, 0, 0), "end&"},
        {"&", At(1994, 1, 1, 0, 0), "&"},
        {"", At(1994, 1, 1, 0, 0), ""},
        {"plain.log", At(1994, 1, 1, 0, 0), "plain.log"},
    };
    // No case comes near kLogNameMax, so none may report a cut.
    for (const auto& c : cases) {
        ExpandedLogName got = ExpandLogTemplate(c.tmpl, c.clock);
        EXPECT_EQ(got.Name, c.name) << c.tmpl;
        EXPECT_FALSE(got.Cut) << c.tmpl;
    }
}

// The template is exactly kLogNameMax long. In 2024 "&Y" grows from two characters to three
// ("124"), which is one over the limit, so the final "4" is dropped. In 1999 "&Y" gives "99",
// which fills the limit exactly without a cut.
TEST(LogName, ExpansionStopsAtTheNameLimit)
{
    // &Y gives three digits from 2000 on, so a full-length template grows past the limit.
    std::string tmpl = std::string(kLogNameMax - 2, 'x') + "&Y";
    ExpandedLogName got = ExpandLogTemplate(tmpl, At(2024, 1, 1, 0, 0));
    EXPECT_TRUE(got.Cut);
    EXPECT_EQ(got.Name, std::string(kLogNameMax - 2, 'x') + "12");

    ExpandedLogName fits = ExpandLogTemplate(tmpl, At(1999, 1, 1, 0, 0));
    EXPECT_FALSE(fits.Cut);
    EXPECT_EQ(fits.Name.size(), kLogNameMax);
}

TEST(LogName, CodesNeverAddSeparators)
{
    // Whatever the clock says, codes give digits only.
    for (const char* code : {"&d", "&h", "&i", "&m", "&y"}) {
        // 2099 is the widest clock the cases try: the year comes out as "199", and each other
        // field is at its two-digit maximum.
        ExpandedLogName got = ExpandLogTemplate(code, At(2099, 12, 31, 23, 59));
        EXPECT_EQ(got.Name.find_first_not_of("0123456789"), std::string::npos) << code;
    }
}

} // namespace
} // namespace yax
