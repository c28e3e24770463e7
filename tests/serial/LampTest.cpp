// The RD and SD lamps under each LedMode, inside and outside a transfer, and under
// host control.
#include "tests/serial/PortFixture.h"

#include "options/Options.h"
#include "serial/Port.h"

#include <algorithm>
#include <string>
#include <vector>

namespace yax::test {
namespace {

// One row of the read-lamp table: the LED mode, whether a transfer is running, whether the host
// controls the lamps, and the expected bytes.
struct ReadLampCase {
    int LedMode;
    bool Transfer;
    bool HostControl;
    std::vector<int> LitAt;  // bytes (1-based) that light RD
};

class ReadLampTest : public PortTest, public ::testing::WithParamInterface<ReadLampCase> {};

// PortStatus is reset to only the host bit before every read, so each read shows whether that byte
// alone lit RD.
TEST_P(ReadLampTest, LightsRdAsTheModeSays)
{
    const ReadLampCase& c = GetParam();
    OpenLine();
    Opt.LedMode = c.LedMode;
    TransferActive = c.Transfer;
    const uint32_t host = c.HostControl ? kLampHostControl : 0;
    peer.Send(std::string(40, 'r'));
    AwaitInput(40);
    PortStatus = host;
    std::vector<int> lit;
    for (int i = 1; i <= 40; ++i) {
        ASSERT_EQ(PortGetByte(), 'r');
        if (PortStatus & kLampRd)
            lit.push_back(i);
        PortStatus = host;
    }
    EXPECT_EQ(lit, c.LitAt);
}

// Both ends are included: Every(1, 40) holds 40 values.
std::vector<int> Every(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

// Modes 0 and 2 light RD on each byte outside a transfer and mode 1 never does; during a transfer
// mode 0 lights it only at bytes 17 and 34, and host control keeps the port from lighting it at
// all.
INSTANTIATE_TEST_SUITE_P(
    Modes, ReadLampTest,
    ::testing::Values(ReadLampCase{0, false, false, Every(1, 40)}, ReadLampCase{2, false, false, Every(1, 40)},
                      ReadLampCase{1, false, false, {}}, ReadLampCase{0, true, false, {17, 34}},
                      ReadLampCase{2, true, false, {}}, ReadLampCase{1, true, false, {}},
                      ReadLampCase{0, false, true, {}}));

class LampTest : public PortTest {};

// Taken as blocks (the receive path's way), the bytes of one read light RD once, with
// one redraw, and the read that finds nothing puts it out.
TEST_F(LampTest, BlockReadsRunTheRulesOncePerRead)
{
    OpenLine();
    Opt.LedMode = 0;
    TransferActive = false;
    PortStatus = 0;
    peer.Send(std::string(200, 'b'));
    AwaitInput(200);
    desktop.Drawn.clear();
    std::string got;
    const uint8_t* data = nullptr;
    // PortPeekReceived shows what is waiting without using it up and PortTakeReceived consumes it,
    // here seven bytes at a time; the loop ends on the empty peek that puts RD out.
    for (int n = PortPeekReceived(data); n > 0; n = PortPeekReceived(data)) {
        got.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(std::min(n, 7)));
        PortTakeReceived(std::min(n, 7));
        if (got.size() < 200) {
            EXPECT_TRUE(PortStatus & kLampRd);
        }
    }
    EXPECT_EQ(got, std::string(200, 'b'));
    EXPECT_FALSE(PortStatus & kLampRd);
    // Thirty reads lit RD, yet the desktop drew the lamps only twice.
    ASSERT_EQ(desktop.Drawn.size(), 2u) << "lit once, out once";
    EXPECT_TRUE(desktop.Drawn[0] & kLampRd);
    EXPECT_FALSE(desktop.Drawn[1] & kLampRd);
}

TEST_F(LampTest, EmptyReadPutsBothLampsOut)
{
    OpenLine();
    for (int mode : {0, 2}) {
        Opt.LedMode = mode;
        PortStatus = kLampCarrier | kLampRd | kLampSd;
        // In modes 0 and 2 an empty read clears RD and SD, keeps the carrier bit and redraws; mode
        // 1 on the following lines leaves both lamps as they were.
        EXPECT_EQ(PortGetByte(), kNoByte);
        EXPECT_EQ(PortStatus, kLampCarrier);
        EXPECT_EQ(desktop.Drawn.back(), kLampCarrier);
    }
    Opt.LedMode = 1;
    PortStatus = kLampRd | kLampSd;
    PortGetByte();
    EXPECT_EQ(PortStatus, kLampRd | kLampSd);
}

TEST_F(LampTest, PushedBackBytesLeaveTheLampsAlone)
{
    OpenLine();
    Opt.LedMode = 0;
    // A byte given back with PortUnget is read again without passing the lamp rules.
    PortUnget(reinterpret_cast<const uint8_t*>("p"), 1);
    PortStatus = kLampSd;
    EXPECT_EQ(PortGetByte(), 'p');
    EXPECT_EQ(PortStatus, kLampSd);
}

TEST_F(LampTest, InCountOnAnIdleLinePutsTheLampsOut)
{
    OpenLine();
    struct Case {
        int LedMode;
        bool Transfer;
        uint32_t Before, After;
    };
    // An idle line puts both lamps out in any LED mode, but a transfer or host control leaves them
    // lit.
    const Case cases[] = {
        {0, false, kLampRd | kLampSd, 0},
        {1, false, kLampRd | kLampSd, 0},  // whatever the mode
        {0, true, kLampRd | kLampSd, kLampRd | kLampSd},
        {0, false, kLampHostControl | kLampRd | kLampSd, kLampHostControl | kLampRd | kLampSd},
    };
    for (const Case& c : cases) {
        Opt.LedMode = c.LedMode;
        TransferActive = c.Transfer;
        PortStatus = c.Before;
        EXPECT_EQ(PortInCount(), 0);
        EXPECT_EQ(PortStatus, c.After) << c.LedMode << " " << c.Transfer;
    }
    TransferActive = false;
    peer.Send("w");
    AwaitInput(1);
    // With a byte waiting, PortInCount clears only SD.
    PortStatus = kLampRd | kLampSd;
    PortInCount();
    EXPECT_EQ(PortStatus, kLampRd);  // input waits: RD stays
}

// One row of the write-lamp table: Writes blocks of Length bytes are sent starting from Before;
// SdDrawn and After give the expected result.
struct WriteLampCase {
    int LedMode;
    bool Transfer;
    int Length;
    int Writes;
    uint32_t Before;
    bool SdDrawn;     // a redraw showed SD lit
    uint32_t After;
};

class WriteLampTest : public PortTest, public ::testing::WithParamInterface<WriteLampCase> {};

TEST_P(WriteLampTest, LightsSdAsTheModeSays)
{
    const WriteLampCase& c = GetParam();
    OpenLine();
    Opt.LedMode = c.LedMode;
    TransferActive = c.Transfer;
    PortStatus = c.Before;
    desktop.Drawn.clear();
    const std::string block(static_cast<std::size_t>(c.Length), 'w');
    for (int i = 0; i < c.Writes; ++i)
        ASSERT_EQ(PortWrite(block.data(), c.Length), 0);
    const bool sdDrawn = std::any_of(desktop.Drawn.begin(), desktop.Drawn.end(),
                                     [](uint32_t s) { return (s & kLampSd) != 0; });
    EXPECT_EQ(sdDrawn, c.SdDrawn);
    EXPECT_EQ(PortStatus, c.After);
    EXPECT_EQ(peer.Receive(static_cast<std::size_t>(c.Length * c.Writes)).size(),
              static_cast<std::size_t>(c.Length * c.Writes));
}

// During a transfer mode 0 counts the bytes across writes: three blocks of 4 stay dark, and the
// fourth lights SD at byte 16.
INSTANTIATE_TEST_SUITE_P(
    Modes, WriteLampTest,
    ::testing::Values(
        WriteLampCase{0, false, 3, 1, kLampRd, true, 0},              // lit, then out for the next redraw
        WriteLampCase{2, false, 3, 1, kLampRd, true, kLampSd},        // lit and left on
        WriteLampCase{1, false, 3, 1, kLampRd, false, kLampRd},
        WriteLampCase{0, true, 4, 3, 0, false, 0},                    // 12 bytes: not yet
        WriteLampCase{0, true, 4, 4, 0, true, kLampSd},               // the 16th byte lights it
        WriteLampCase{0, true, 16, 1, kLampRd, true, 0},              // a long block puts it out after
        WriteLampCase{2, true, 16, 1, kLampRd, false, kLampRd},
        WriteLampCase{0, false, 3, 1, kLampHostControl | kLampRd, false, kLampHostControl | kLampRd}));

// One row of the break table; During is the lamp state the modem fake recorded while the break was
// sent.
struct BreakLampCase {
    int LedMode;
    uint32_t Before;
    uint32_t During;
    uint32_t After;
};

class BreakLampTest : public PortTest, public ::testing::WithParamInterface<BreakLampCase> {};

TEST_P(BreakLampTest, LightsSdForTheBreak)
{
    const BreakLampCase& c = GetParam();
    UseModemLines();
    OpenLine();
    Opt.LedMode = c.LedMode;
    Opt.BreakTime = 1;
    PortStatus = c.Before;
    PortSendBreak();
    ASSERT_EQ(modem.StatusAtBreak.size(), 1u);
    EXPECT_EQ(modem.StatusAtBreak[0], c.During);
    EXPECT_EQ(PortStatus, c.After);
}

// The break lights SD in modes 0 and 2, but only mode 2 leaves it lit afterwards; mode 1 and host
// control leave the lamps untouched.
INSTANTIATE_TEST_SUITE_P(Modes, BreakLampTest,
                         ::testing::Values(BreakLampCase{0, kLampRd, kLampSd, 0},
                                           BreakLampCase{2, kLampRd, kLampSd, kLampSd},
                                           BreakLampCase{1, kLampRd, kLampRd, kLampRd},
                                           BreakLampCase{0, kLampHostControl, kLampHostControl, kLampHostControl}));

} // namespace
} // namespace yax::test
