// The binding tables: slot limits and their error texts, and both directions between
// variables and controls for every kind of control.
#include "options/binding/Bindings.h"
#include "tests/binding/FakeDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace yax {
namespace {

using test::FakeDialog;

class BindingsTest : public ::testing::Test {
protected:
    // Every table is cleared before and after each test, and the binding error texts are caught in
    // Screen instead of being printed.
    void SetUp() override
    {
        BindReset();
        // During tear-down a null output restores the default error output.
        SetBindErrorOutput([this](const char* text) { Screen += text; });
    }
    void TearDown() override
    {
        SetBindErrorOutput(nullptr);
        BindReset();
    }
    std::string Screen;
};

TEST_F(BindingsTest, SlotNumbersOutsideTheirTableAreRefusedWithTheirErrorText)
{
    int32_t i = 0;
    int16_t s = 0;
    char buf[8] = {};
    struct Case {
        const char* name;
        bool (*bind)(int, int32_t*, int16_t*, char*);
        int lastSlot;
        const char* error;
    };
    // Lambdas without captures turn into plain function pointers, so each bind call fits one
    // signature. The last valid slots are 19 for radio groups, 59 for check boxes, 89 for entries
    // and 9 for lists; one past the last slot and -1 are refused, and each refusal adds its error
    // text once.
    const Case cases[] = {
        {"radio", [](int n, int32_t* v, int16_t*, char*) { return BindRadio(n, v); }, 19, "AsocRadioErr\n"},
        {"check", [](int k, int32_t* v, int16_t*, char*) { return BindCheck(k, v); }, 59, "AsocCheckErr\n"},
        {"check values", [](int k, int32_t* v, int16_t*, char*) { return BindCheckValues(k, v, 128, 1024); },
         59, "AsocCheckErr\n"},
        {"entry", [](int m, int32_t*, int16_t*, char* b) { return BindEntry(m, b, 8); }, 89, "AsocEntryErr\n"},
        {"list index", [](int j, int32_t*, int16_t* v, char*) { return BindListIndex(j, v); }, 9,
         "AsocListboxErr\n"},
        {"list text", [](int j, int32_t*, int16_t*, char* b) { return BindListText(j, b, 8); }, 9,
         "AsocListboxErr\n"},
    };
    for (const Case& c : cases) {
        Screen.clear();
        EXPECT_TRUE(c.bind(0, &i, &s, buf)) << c.name;
        EXPECT_TRUE(c.bind(c.lastSlot, &i, &s, buf)) << c.name;
        EXPECT_EQ(Screen, "") << c.name;
        EXPECT_FALSE(c.bind(c.lastSlot + 1, &i, &s, buf)) << c.name;
        EXPECT_EQ(Screen, c.error) << c.name;
        EXPECT_FALSE(c.bind(-1, &i, &s, buf)) << c.name;
        EXPECT_EQ(Screen, std::string(c.error) + c.error) << c.name;
    }
}

TEST_F(BindingsTest, ARefusedBindingLeavesTheDialogWorkingWithoutThatControl)
{
    int32_t good = 1, lost = 1;
    BindCheck(3, &good);
    // Slot 60 is refused and reported, but slot 3 stays bound: unticking its box stores 0, while
    // the refused variable keeps 1.
    BindCheck(60, &lost);
    FakeDialog d = FakeDialog::Everything();
    BindToDialog(d);
    d.Tick(CheckControl(3), 0);
    BindFromDialog(d);
    EXPECT_EQ(good, 0);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(Screen, "AsocCheckErr\n");
}

TEST_F(BindingsTest, RadioGroupSelectsTheButtonOfItsValueAndReadsTheSelectedOneBack)
{
    struct Case {
        int value;
        int shownButton; // -1: none
        int clicked;     // -1: user clicks nothing
        int after;
    };
    // Radio slot 4 owns buttons 20240 to 20249, and value v selects button 20240 + v; value 10
    // would be 20250, the first button of the next group, so nothing is selected and the value is
    // kept until a button is clicked.
    const Case cases[] = {
        {0, 20240, -1, 0},
        {3, 20243, -1, 3},
        {9, 20249, -1, 9},
        {2, 20242, 20244, 4},
        {-1, -1, -1, -1},   // a value without a button: nothing selected, value kept
        {14400, -1, -1, 14400},
        {10, -1, -1, 10},   // would name the first button of the next group
        {10, -1, 20241, 1},
    };
    for (const Case& c : cases) {
        BindReset();
        int32_t value = c.value;
        ASSERT_TRUE(BindRadio(4, &value));
        FakeDialog d = FakeDialog::Everything();
        BindToDialog(d);
        for (int j = 0; j < 10; ++j)
            EXPECT_EQ(d.RadioSelected(20240 + j), 20240 + j == c.shownButton) << c.value << " " << j;
        EXPECT_FALSE(d.RadioSelected(20250)) << c.value;
        if (c.clicked >= 0)
            d.Click(c.clicked);
        BindFromDialog(d);
        EXPECT_EQ(value, c.after) << c.value;
    }
}

TEST_F(BindingsTest, RadioGroupWithMissingButtonsUsesTheOnesThatExist)
{
    int32_t dataBits = 8;
    BindRadio(2, &dataBits);
    FakeDialog d;
    // Only buttons 7 and 8 of slot 2's group exist, yet value 8 still selects 20228 and a click on
    // 20227 stores 7.
    d.Add(20227, ControlKind::Radio).Add(20228, ControlKind::Radio);
    BindToDialog(d);
    EXPECT_TRUE(d.RadioSelected(20228));
    d.Click(20227);
    BindFromDialog(d);
    EXPECT_EQ(dataBits, 7);
}

TEST_F(BindingsTest, CheckBoxesShowAndStoreTheirStates)
{
    struct Case {
        bool threeState;
        int32_t value;
        int shown;
        int ticked; // -1: untouched
        int32_t after;
    };
    // A two-state box shows any nonzero value ticked and stores it back as 1; a three-state box
    // shows 0, 1 and 2 as they are and any other value as 1.
    const Case cases[] = {
        {false, 0, 0, -1, 0},  {false, 1, 1, -1, 1},  {false, 1, 1, 0, 0},   {false, 0, 0, 1, 1},
        {false, 2, 1, -1, 1},  {false, 7, 1, -1, 1},  {false, -3, 1, -1, 1},
        {true, 0, 0, -1, 0},   {true, 1, 1, -1, 1},   {true, 2, 2, -1, 2},   {true, 5, 1, -1, 1},
        {true, 0, 0, 2, 2},    {true, 2, 2, 0, 0},
    };
    for (const Case& c : cases) {
        BindReset();
        int32_t value = c.value;
        BindCheck(45, &value);
        FakeDialog d;
        d.Add(20445, ControlKind::Check, c.threeState);
        BindToDialog(d);
        EXPECT_EQ(d.CheckState(20445), c.shown) << c.value;
        if (c.ticked >= 0)
            d.Tick(20445, c.ticked);
        BindFromDialog(d);
        EXPECT_EQ(value, c.after) << c.value;
    }
}

TEST_F(BindingsTest, Block1024BoxShowsAndStoresBlockLengths)
{
    struct Case {
        int32_t value;
        int shown;
        int ticked;
        int32_t after;
    };
    // The box is ticked only when the value equals 1024, and it stores 1024 when ticked and 128
    // otherwise; 512, for example, is shown unticked and becomes 1024 once ticked.
    const Case cases[] = {
        {128, 0, 0, 128}, {1024, 1, 1, 1024}, {128, 0, 1, 1024}, {1024, 1, 0, 128}, {1, 0, 0, 128}, {512, 0, 1, 1024},
    };
    for (const Case& c : cases) {
        BindReset();
        int32_t value = c.value;
        BindCheckValues(17, &value, 128, 1024);
        FakeDialog d = FakeDialog::Everything();
        BindToDialog(d);
        EXPECT_EQ(d.CheckState(20417), c.shown) << c.value;
        d.Tick(20417, c.ticked);
        BindFromDialog(d);
        EXPECT_EQ(value, c.after) << c.value;
    }
}

TEST_F(BindingsTest, EntryFieldsTakeTheBufferLimitAndDropTrailingBlanks)
{
    struct Case {
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"ATZ", "ATZ"},
        {"AT&F  ", "AT&F"},
        {"   ", ""},
        {"", ""},
        {"  lead", "  lead"},
        {"12345678901", "1234567"},    // cut to the field's 7 characters
        {"123456 89", "123456"},       // blanks before the cut are dropped too
    };
    for (const Case& c : cases) {
        BindReset();
        char buffer[8] = "old";
        BindEntry(5, buffer, sizeof buffer);
        FakeDialog d = FakeDialog::Everything();
        BindToDialog(d);
        // The limit is the buffer size less one, which leaves room for the terminating NUL.
        EXPECT_EQ(d.At(20905).Limit, 7);
        EXPECT_EQ(d.EntryText(20905), "old");
        // Setting the text directly skips the field's limit.
        d.At(20905).Text = c.typed; // bypassing the limit, as a paste could
        BindFromDialog(d);
        EXPECT_STREQ(buffer, c.stored) << c.typed;
    }
}

TEST_F(BindingsTest, UnchangedEntryKeepsTheBytesAfterItsTextAndAChangedOneClearsThem)
{
    char buffer[8] = {'A', 'T', 'Z', 0, 'x', 'y', 'z', 0};
    BindEntry(7, buffer, sizeof buffer);
    FakeDialog d = FakeDialog::Everything();
    BindToDialog(d);
    BindFromDialog(d);
    // An unchanged text writes nothing back, so the bytes after its NUL survive; a changed text
    // fills the rest of the field with zeros.
    EXPECT_EQ(std::memcmp(buffer, "ATZ\0xyz", 8), 0);
    d.Type(20907, "AT");
    BindFromDialog(d);
    EXPECT_EQ(std::memcmp(buffer, "AT\0\0\0\0\0\0", 8), 0); // a changed text clears its field
}

TEST_F(BindingsTest, EntryWithoutItsTerminatingNulIsShownCutAndStoredTerminated)
{
    char record[12];
    std::memset(record, 'A', sizeof record);
    // The 5-byte field has no NUL: it is shown as its first 4 bytes and stored with a NUL at byte
    // 4, and the bytes after the field stay untouched.
    BindEntry(1, record, 5); // a 5-byte field whose text runs into the next bytes
    FakeDialog d = FakeDialog::Everything();
    BindToDialog(d);
    EXPECT_EQ(d.EntryText(20901), "AAAA");
    BindFromDialog(d);
    EXPECT_EQ(std::string(record, 6), std::string("AAAA\0A", 6)); // only the field's own bytes
}

TEST_F(BindingsTest, ListsStoreTheSelectedIndexOrText)
{
    int16_t color = 3;
    char font[12] = "kept";
    BindListIndex(2, &color);
    BindListText(1, font, sizeof font);
    FakeDialog d;
    // An index list stores the position of the selected item; a text list copies the selected
    // item's text, cut to the buffer size less one (11 characters).
    d.AddList(20702, {"Black", "Red", "Green", "Yellow"});
    d.AddList(20701, {" 8 X 16 (System VIO)", " 9 X 18 (System VIO)"});
    BindToDialog(d);
    BindFromDialog(d); // nothing selected: both kept
    EXPECT_EQ(color, 3);
    EXPECT_STREQ(font, "kept");
    d.Choose(20702, 1);
    d.Choose(20701, 0);
    BindFromDialog(d);
    EXPECT_EQ(color, 1);
    EXPECT_STREQ(font, " 8 X 16 (Sy"); // cut to the buffer
}

TEST_F(BindingsTest, ControlsMissingFromTheDialogAreSkipped)
{
    int32_t radio = 5, check = 1;
    char entry[8] = "text";
    int16_t list = 2;
    BindRadio(7, &radio);
    BindCheck(8, &check);
    BindEntry(8, entry, sizeof entry);
    BindListIndex(4, &list);
    FakeDialog d;
    // Each binding acts only on a control of its own kind: check slot 8 finds an entry at its id
    // and skips it both ways, so the entry's text stays empty.
    d.Add(20408, ControlKind::Entry); // an id of the check box table, but not a check box
    BindToDialog(d);
    BindFromDialog(d);
    EXPECT_EQ(radio, 5);
    EXPECT_EQ(check, 1);
    EXPECT_STREQ(entry, "text");
    EXPECT_EQ(list, 2);
    EXPECT_EQ(d.EntryText(20408), "");
}

TEST_F(BindingsTest, ResetForgetsEveryTable)
{
    int32_t radio = 1, check = 1;
    char entry[8] = "x";
    int16_t list = 0;
    BindRadio(1, &radio);
    BindCheck(1, &check);
    BindEntry(1, entry, sizeof entry);
    BindListIndex(1, &list);
    BindReset();
    FakeDialog d = FakeDialog::Everything();
    // After the reset, no click, tick, typing or choice reaches any of the variables that were
    // bound.
    d.Click(20212);
    d.Tick(20401, 0);
    d.Type(20901, "y");
    d.AddList(20701, {"a", "b"});
    d.Choose(20701, 1);
    BindFromDialog(d);
    EXPECT_EQ(radio, 1);
    EXPECT_EQ(check, 1);
    EXPECT_STREQ(entry, "x");
    EXPECT_EQ(list, 0);
}

} // namespace
} // namespace yax
