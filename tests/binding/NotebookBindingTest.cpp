// The notebook's bindings over a data dialog holding every control: confirming without
// changes keeps the record byte for byte, the converted values come back through their
// temporaries, and the page table names the pages and their tab texts.
#include "options/binding/Bindings.h"
#include "options/binding/BoundDialogProc.h"
#include "options/binding/NotebookBinding.h"
#include "options/binding/NotebookPages.h"
#include "tests/binding/FakeDialog.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

namespace yax {
namespace {

using test::FakeDialog;

bool SameBytes(const Options& a, const Options& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Binds the record, opens the data dialog (every page at once) unless pagesOpened is
// false, lets the user act, confirms and converts back.
void ConfirmNotebook(Options& o, bool pagesOpened, const std::function<void(FakeDialog&)>& user = {})
{
    NotebookTemps temps;
    BindNotebook(o, temps);
    FakeDialog d = FakeDialog::Everything({20445, 20448});
    d.AddList(20701, {" 8 X 16 (System VIO)", " 9 X 18 (System VIO)", "12 X 24 (System VIO)"});
    if (pagesOpened) {
        BindToDialog(d);
        if (user)
            user(d);
        BindFromDialog(d);
    }
    ConvertNotebook(o, temps);
}

TEST(NotebookBinding, ConfirmingWithoutChangesKeepsEveryByte)
{
    struct Case {
        const char* name;
        std::function<void(Options&)> set;
    };
    const Case cases[] = {
        {"defaults", [](Options&) {}},
        {"bit rate without a button", [](Options& o) { o.Baud = 14400; }},
        {"bit rate 230400", [](Options& o) { o.Baud = 230400; }},
        {"cell size the list lacks", [](Options& o) { o.FontWidth = 7; o.FontHeight = 13; }},
        {"three-digit cell width", [](Options& o) { o.FontWidth = 100; o.FontHeight = 40; }},
        {"negative numbers", [](Options& o) { o.BreakTime = -5; o.QuoteLimit = INT_MIN; o.CaptureSizeK = 1; }},
        {"third states", [](Options& o) { o.Beep = 2; o.LedMode = 1; }},
        {"block 1024", [](Options& o) { o.XmodemBlock1k = 1024; }},
        {"colour without a list line", [](Options& o) { o.ColorBackground = 12; }},
        {"full texts", [](Options& o) {
             std::memset(o.Macros[23], 'm', 127);
             std::memset(o.DownloadPath, 'd', 259);
             SetText(o.UnitLength[7].Text, "9999");
             SetText(o.UnitLength[0].Tail, "1234");
         }},
    };
    for (bool opened : {false, true})
        for (const Case& c : cases) {
            Options o;
            OptionsReset(o);
            c.set(o);
            Options before = o;
            ConfirmNotebook(o, opened);
            EXPECT_TRUE(SameBytes(o, before)) << c.name << (opened ? " (pages opened)" : "");
        }
}

TEST(NotebookBinding, ConvertedControlsComeBackIntoTheirFields)
{
    struct Case {
        const char* name;
        std::function<void(Options&)> set;
        std::function<void(FakeDialog&)> user;
        std::function<bool(const Options&)> check;
    };
    const Case cases[] = {
        {"bit rate button", [](Options&) {}, [](FakeDialog& d) { d.Click(20219); },
         [](const Options& o) { return o.Baud == 230400; }},
        {"14400 without a selection", [](Options& o) { o.Baud = 14400; }, [](FakeDialog&) {},
         [](const Options& o) { return o.Baud == 14400; }},
        {"14400 to 300", [](Options& o) { o.Baud = 14400; }, [](FakeDialog& d) { d.Click(20210); },
         [](const Options& o) { return o.Baud == 300; }},
        {"capture size without K", [](Options&) {}, [](FakeDialog& d) { d.Type(20900, "64"); },
         [](const Options& o) { return o.CaptureSizeK == 64; }},
        {"capture size with K", [](Options&) {}, [](FakeDialog& d) { d.Type(20900, " 256K"); },
         [](const Options& o) { return o.CaptureSizeK == 256; }},
        {"break time", [](Options&) {}, [](FakeDialog& d) { d.Type(20902, "500"); },
         [](const Options& o) { return o.BreakTime == 500; }},
        {"warn percent", [](Options&) {}, [](FakeDialog& d) { d.Type(20909, "90%"); },
         [](const Options& o) { return o.WarnPercent == 90; }},
        {"char delay", [](Options&) {}, [](FakeDialog& d) { d.Type(20910, "abc"); },
         [](const Options& o) { return o.AsciiCharDelay == 0; }},
        {"quote limit", [](Options&) {}, [](FakeDialog& d) { d.Type(20914, "+72"); },
         [](const Options& o) { return o.QuoteLimit == 72; }},
        {"log state ticked", [](Options& o) { o.LogState = 0; }, [](FakeDialog& d) { d.Tick(20405, 1); },
         [](const Options& o) { return o.LogState == 2; }},
        {"log state 1 becomes 2", [](Options& o) { o.LogState = 1; }, [](FakeDialog&) {},
         [](const Options& o) { return o.LogState == 2; }},
        {"log state off", [](Options&) {}, [](FakeDialog& d) { d.Tick(20405, 0); },
         [](const Options& o) { return o.LogState == 0; }},
        {"font line", [](Options&) {}, [](FakeDialog& d) { d.Choose(20701, 2); },
         [](const Options& o) { return o.FontWidth == 12 && o.FontHeight == 24; }},
        {"colour", [](Options&) {}, [](FakeDialog& d) { d.Choose(20705, 15); },
         [](const Options& o) { return o.ColorBlink == 15; }},
        {"block 1024", [](Options&) {}, [](FakeDialog& d) { d.Tick(20417, 1); },
         [](const Options& o) { return o.XmodemBlock1k == 1024; }},
        {"cost per unit beside the first unit length", [](Options&) {},
         [](FakeDialog& d) { d.Type(20970, "12345"); d.Type(20980, "99"); },
         [](const Options& o) { return std::strcmp(o.UnitLength[0].Text, "1234") == 0 &&
                                       std::strcmp(o.CostPerUnit(), "99") == 0; }},
        {"macro Shift+F12", [](Options&) {}, [](FakeDialog& d) { d.Type(20963, "bye^M"); },
         [](const Options& o) { return std::strcmp(o.Macros[23], "bye^M") == 0; }},
        {"macro F5", [](Options&) {}, [](FakeDialog& d) { d.Type(20944, "^$=login"); },
         [](const Options& o) { return std::strcmp(o.Macros[4], "^$=login") == 0; }},
    };
    for (const Case& c : cases) {
        Options o;
        OptionsReset(o);
        c.set(o);
        ConfirmNotebook(o, true, c.user);
        EXPECT_TRUE(c.check(o)) << c.name;
    }
}

TEST(NotebookBinding, NumbersAreReadFromTheLeadingDigits)
{
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"64", 64},       {"64K", 64},     {"  12", 12},  {"-7", -7},     {"+7", 7},
        {"", 0},          {"K", 0},        {"- 5", 0},    {"1 2", 1},     {"007", 7},
        {"2147483647", INT_MAX}, {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN}, {"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberFromText(c.text), c.value) << '"' << c.text << '"';
}

TEST(NotebookBinding, FontLinesAreFormattedAndParsed)
{
    EXPECT_EQ(FontSizeText(8, 16, "System VIO"), " 8 X 16 (System VIO)");
    EXPECT_EQ(FontSizeText(12, 8, "Font"), "12 X  8 (Font)");
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    };
    const Case cases[] = {
        {" 8 X 16 (System VIO)", true, 8, 16}, {"15 X 31 (System VIO)", true, 15, 31},
        {"12 X  8 (Font)", true, 12, 8},        {"100 X 40 (Font)", true, 100, 40},
        {"", false, 0, 0}, {"8 by 16", false, 0, 0}, {"-5 X  8 (Font)", false, 0, 0}, {" 8 X", false, 0, 0},
    };
    for (const Case& c : cases) {
        auto cell = ParseFontSizeText(c.text);
        ASSERT_EQ(cell.has_value(), c.ok) << c.text;
        if (cell) {
            EXPECT_EQ(cell->Width, c.width) << c.text;
            EXPECT_EQ(cell->Height, c.height) << c.text;
        }
    }
}

TEST(NotebookBinding, BitRatesMapToTheirButtons)
{
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(BitRateIndex(kBitRates[i]), i);
    for (int rate : {0, 110, 14400, 28800, 460800, -1})
        EXPECT_EQ(BitRateIndex(rate), -1) << rate;
}

TEST(NotebookBinding, HighSpeedWarningOnlyWithoutRtsCtsFrom4800)
{
    struct Case {
        int rtsCts, warn, baud;
        bool due;
    };
    const Case cases[] = {
        {0, 1, 4800, true},  {0, 1, 2400, false}, {0, 1, 4799, false}, {0, 1, 14400, true},
        {1, 1, 115200, false}, {0, 0, 115200, false}, {0, 1, 230400, true},
    };
    for (const Case& c : cases) {
        Options o;
        OptionsReset(o);
        o.RtsCts = c.rtsCts;
        o.WarnHighSpeed = c.warn;
        o.Baud = c.baud;
        EXPECT_EQ(HighSpeedWarningDue(o), c.due) << c.rtsCts << c.warn << " " << c.baud;
    }
}

TEST(NotebookPages, ElevenPagesInTabOrderWithTheirJumpToTexts)
{
    const struct {
        int cmd, dialog;
        const char* tab;
    } expected[] = {
        {8101, 20001, "Serial..."},   {8102, 20002, "Terminal..."}, {8111, 20010, "Capture..."},
        {8105, 20005, "Emulation..."}, {8104, 20004, "Transfer..."}, {8103, 20003, "Modem..."},
        {8108, 20008, "Macros..."},   {8107, 20007, "Safety..."},   {8106, 20006, "Path..."},
        {8110, 20009, "Window..."},   {8109, 20011, "Timing..."},
    };
    auto pages = NotebookPageTable();
    ASSERT_EQ(pages.size(), 11u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].Command, expected[i].cmd);
        EXPECT_EQ(pages[i].Dialog, expected[i].dialog);
        EXPECT_EQ(NotebookTabText(pages[i]), expected[i].tab);
        EXPECT_EQ(NotebookPageOfCommand(expected[i].cmd), &pages[i]);
        EXPECT_EQ(NotebookPageIndex(expected[i].dialog), static_cast<int>(i));
    }
    EXPECT_EQ(NotebookPageOfCommand(8100), &pages[0]);
    EXPECT_EQ(NotebookPageOfCommand(8026), nullptr);
    EXPECT_EQ(NotebookPageIndex(0), 0);
    EXPECT_EQ(NotebookPageIndex(12345), 0);
}

TEST(NotebookPages, OnlyMacrosSafetyAndPathLeaveTheRestUnapplied)
{
    for (const NotebookPage& p : NotebookPageTable()) {
        bool modifiedOnly = p.Command == 8106 || p.Command == 8107 || p.Command == 8108;
        EXPECT_EQ(p.Apply == PageApply::ModifiedOnly, modifiedOnly) << p.Command;
        EXPECT_EQ(p.PasswordGuarded, p.Command == 8107 || p.Command == 8108) << p.Command;
    }
}

} // namespace
} // namespace yax
