// Line settings: the parameter text in every form, what reaches the line, the settings
// restored at close, and the hand-over around a transfer.
#include "tests/serial/PortFixture.h"

#include "options/Options.h"
#include "serial/Port.h"

namespace yax::test {
namespace {

using LineTest = PortTest;

// One framing as stored in the options; the default comparison lets tests compare it whole.
struct Framing {
    int Baud, DataBits, Parity, StopBits;
    bool operator==(const Framing&) const = default;
};

// Lets gtest print a framing in failure messages.
std::ostream& operator<<(std::ostream& os, const Framing& f)
{
    return os << f.Baud << "-" << f.DataBits << "/" << f.Parity << "/" << f.StopBits;
}

// Reads the current framing from the global options.
Framing Current() { return {Opt.Baud, Opt.DataBits, Opt.Parity, Opt.StopBits}; }

void SetFraming(const Framing& f)
{
    Opt.Baud = f.Baud;
    Opt.DataBits = f.DataBits;
    Opt.Parity = f.Parity;
    Opt.StopBits = f.StopBits;
}

struct ParamCase {
    const char* Text;
    Framing Before;
    Framing After;
};

class SetParamsTest : public PortTest, public ::testing::WithParamInterface<ParamCase> {};

// After every parse the options count as modified and the desktop refreshes exactly once, even for
// text that changes nothing, such as "foo".
TEST_P(SetParamsTest, ParsesAndAppliesToTheLine)
{
    OpenLine();
    SetFraming(GetParam().Before);
    const int refreshes = desktop.Refreshes;

    PortSetParams(GetParam().Text);

    const Framing want = GetParam().After;
    EXPECT_EQ(Current(), want);
    EXPECT_TRUE(OptionsModified);
    EXPECT_EQ(desktop.Refreshes, refreshes + 1);
    // A pseudo-terminal always keeps 8 data bits and no parity bit; the rest shows.
    const LineView line = peer.Line();
    EXPECT_EQ(line.Speed, static_cast<uint32_t>(want.Baud));
    EXPECT_EQ(line.ParityOdd, want.Parity == 1 || want.Parity == 3);
    EXPECT_EQ(line.ParityStick, want.Parity >= 3);
    EXPECT_EQ(line.TwoStopBits, want.StopBits == 2);
}

// A malformed field stops the parse there and keeps what was already applied: "9600-9N1" changes
// only the rate, "9600-8X1" also the data bits, and "9600 8N1" only the rate; an out-of-range rate
// keeps 2400 but the framing after it is still applied.
INSTANTIATE_TEST_SUITE_P(
    Forms, SetParamsTest,
    ::testing::Values(
        ParamCase{"19200-8N1", {2400, 7, 2, 2}, {19200, 8, 0, 1}},
        ParamCase{"9600,7E1", {2400, 8, 0, 2}, {9600, 7, 2, 1}},
        ParamCase{"0-8N1", {2400, 7, 2, 2}, {2400, 8, 0, 1}},                // rate kept
        ParamCase{"38400", {2400, 7, 2, 2}, {38400, 7, 2, 2}},               // rate only
        ParamCase{"19200-8", {2400, 7, 1, 2}, {19200, 8, 1, 2}},             // rate and data bits
        ParamCase{"57600- \t7o2", {2400, 8, 0, 1}, {57600, 7, 1, 2}},        // blanks, lower case
        ParamCase{"115200-8M1", {2400, 7, 0, 2}, {115200, 8, 3, 1}},         // mark parity
        ParamCase{"300,7s2", {2400, 8, 0, 1}, {300, 7, 4, 2}},               // space parity
        ParamCase{"1234567-8N1", {2400, 8, 0, 1}, {1234567, 8, 0, 1}},       // any positive rate
        ParamCase{"-7E1", {4800, 8, 0, 1}, {4800, 7, 2, 1}},                 // no rate given
        ParamCase{"9600-9N1", {2400, 7, 2, 2}, {9600, 7, 2, 2}},             // bad data bits
        ParamCase{"9600-8X1", {2400, 7, 2, 2}, {9600, 8, 2, 2}},             // bad parity letter
        ParamCase{"9600-8E3", {2400, 7, 0, 1}, {9600, 8, 2, 1}},             // bad stop bits
        ParamCase{"9600 8N1", {2400, 7, 2, 2}, {9600, 7, 2, 2}},             // no separator
        ParamCase{"99999999999-8N1", {2400, 7, 2, 2}, {2400, 8, 0, 1}},      // rate out of range
        ParamCase{"foo", {2400, 8, 0, 1}, {2400, 8, 0, 1}}));

TEST_F(LineTest, SetParamsWithEmptyTextDoesNothing)
{
    OpenLine();
    const int refreshes = desktop.Refreshes;
    // Both a null pointer and an empty text return before changing anything or refreshing.
    PortSetParams(nullptr);
    PortSetParams("");
    EXPECT_FALSE(OptionsModified);
    EXPECT_EQ(desktop.Refreshes, refreshes);
}

TEST_F(LineTest, SetParamsWithoutAPortStillChangesTheOptions)
{
    // No line is opened here; the text still changes the options.
    PortSetParams("4800-7E2");
    EXPECT_EQ(Current(), (Framing{4800, 7, 2, 2}));
    EXPECT_TRUE(OptionsModified);
}

TEST(ParamStringTest, FormatsTheOptions)
{
    struct Case {
        Framing F;
        const char* Text;
    };
    // The rate is padded with zeros to six digits and wider rates are kept whole; parity codes 0
    // to 4 print as N, O, E, M and S, and any other as ?.
    const Case cases[] = {
        {{2400, 8, 0, 1}, "002400-8N1"}, {{115200, 7, 1, 2}, "115200-7O2"}, {{9600, 7, 2, 1}, "009600-7E1"},
        {{300, 8, 3, 1}, "000300-8M1"},  {{1200, 7, 4, 2}, "001200-7S2"},   {{19200, 8, 7, 1}, "019200-8?1"},
        {{4000000, 8, -1, 1}, "4000000-8?1"},
    };
    for (const Case& c : cases) {
        SetFraming(c.F);
        EXPECT_EQ(PortParamString(), c.Text);
    }
}

TEST_F(LineTest, AppliedLineIsRawWithReadsThatNeverWait)
{
    OpenLine();
    const LineView line = peer.Line();
    EXPECT_TRUE(line.Raw);
    EXPECT_TRUE(line.ReadsReturnAtOnce);
    EXPECT_FALSE(line.XonXoff);
    EXPECT_FALSE(line.RtsCts);
    EXPECT_EQ(line.Speed, 2400u);
}

TEST_F(LineTest, XonXoffOptionSwitchesSoftwareFlowControl)
{
    OpenLine();
    Opt.XonXoff = 1;
    PortApplySettings();
    EXPECT_TRUE(peer.Line().XonXoff);
    Opt.XonXoff = 0;
    PortApplySettings();
    EXPECT_FALSE(peer.Line().XonXoff);
}

TEST_F(LineTest, CloseRestoresTheSettingsFoundAtOpen)
{
    // The peer is put in cooked mode at 1200 baud before opening, so the settings found at open
    // differ from those applied later.
    peer.SetCooked(1200);
    const LineView before = peer.Line();
    OpenLine();
    PortSetParams("115200-7E2");
    ASSERT_NE(peer.Line().CFlag, before.CFlag);

    PortClose();

    const LineView after = peer.Line();
    EXPECT_EQ(after.Speed, 1200u);
    EXPECT_EQ(after.CFlag, before.CFlag);
    EXPECT_EQ(after.LFlag, before.LFlag);
    EXPECT_EQ(after.IFlag, before.IFlag);
    EXPECT_EQ(after.OFlag, before.OFlag);
}

TEST_F(LineTest, SuspendAndResumeRestoreLineAndLamps)
{
    OpenLine();
    PortSetParams("9600-7O2");
    PortStatus = kLampCarrier | kLampRd | kLampSd;

    // Suspending marks a transfer active and puts RD and SD out while keeping the carrier bit.
    PortSuspend();
    EXPECT_TRUE(TransferActive);
    EXPECT_EQ(PortStatus, kLampCarrier);
    PortSetParams("0-8N1");  // a transfer switches to 8 bits
    PortStatus |= kLampScript;

    // Resume brings back the framing saved at suspend and the lamps from before it, dropping the
    // script bit set during the transfer.
    PortResume();
    EXPECT_FALSE(TransferActive);
    EXPECT_EQ(PortStatus, kLampCarrier | kLampRd | kLampSd);
    EXPECT_EQ(Current(), (Framing{9600, 7, 1, 2}));
    EXPECT_TRUE(peer.Line().ParityOdd);
    EXPECT_TRUE(peer.Line().TwoStopBits);
}

TEST_F(LineTest, ResumeWithoutSuspendDoesNothing)
{
    OpenLine();
    const int refreshes = desktop.Refreshes;
    // With no suspend before it, resume leaves the lamps and the refresh count as they were.
    PortStatus = kLampRd;
    PortResume();
    EXPECT_EQ(PortStatus, kLampRd);
    EXPECT_EQ(desktop.Refreshes, refreshes);
}

} // namespace
} // namespace yax::test
