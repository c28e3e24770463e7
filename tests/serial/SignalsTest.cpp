// Modem lines, break and DTR on a pseudo-terminal (no modem-control lines) and on a line
// that has them; the CTS check of RTS/CTS flow control; the serial report.
#include "tests/serial/PortFixture.h"

#include "app/Startup.h"
#include "options/Options.h"
#include "serial/Port.h"

#include <chrono>
#include <sys/ioctl.h>
#include <thread>

namespace yax::test {
namespace {

using SignalsTest = PortTest;

// The exact log line of the CTS question; Asked counts how often it appears.
const char* kNoCts = "ask:YAX :No CTS from modem (RTS/CTS will be disabled). Try again?";

// Builds the expected report, with two hex digits for each status and four for the events.
std::string Report(int comStatus, int xmit, int out, int in, int events)
{
    char text[400];
    std::snprintf(text, sizeof text,
                  "\r\nSERIAL REPORT (DosDevIoctl ASYNC Functions 64h,65h,66h,67h,72h)\r\n"
                  " COMSTATUS:   %02X\r\n XMITSTATUS:  %02X\r\n MODEMOUTPUT: %02X\r\n"
                  " MODEMINPUT:  %02X\r\n COMEVENTS:   %04X\r\n",
                  comStatus, xmit, out, in, events);
    return text;
}

int Asked(const ScriptedDesktop& d)
{
    int n = 0;
    for (const auto& line : d.Log)
        n += line == kNoCts;
    return n;
}

TEST_F(SignalsTest, LineWithoutModemLinesIsAlwaysReady)
{
    OpenLine();
    // A pseudo-terminal has no modem lines, so the driver reports CTS, DSR and DCD as present, and
    // carrier holds even when the option asks for it.
    EXPECT_EQ(PortModemInput(), kModemCts | kModemDsr | kModemDcd);
    Opt.ValidCd = 1;
    EXPECT_TRUE(CarrierPresent());
}

TEST_F(SignalsTest, BreakAndDtrOnALineWithoutThemLeaveTheLineWorking)
{
    OpenLine();
    Opt.BreakTime = 5;
    PortSendBreak();
    PortSetDtr(false);
    // The report tracks the driver's own outputs even here: 02 with DTR dropped, 03 with DTR and
    // RTS both up.
    EXPECT_NE(SerialReportText().find(" MODEMOUTPUT: 02\r\n"), std::string::npos);
    PortSetDtr(true);
    EXPECT_NE(SerialReportText().find(" MODEMOUTPUT: 03\r\n"), std::string::npos);
    // An empty log means neither the break nor DTR raised an error box.
    EXPECT_TRUE(desktop.Log.empty());
    EXPECT_EQ(PortWrite("ok", 2), 0);
    EXPECT_EQ(peer.Receive(2), "ok");
    peer.Send("in");
    AwaitInput(2);
    EXPECT_EQ(ReadAll(), "in");
}

TEST_F(SignalsTest, ModemInputMapsEachSignal)
{
    UseModemLines();
    OpenLine();
    const std::pair<int, int> cases[] = {
        {0, 0},
        {TIOCM_CTS, kModemCts},
        {TIOCM_DSR, kModemDsr},
        {TIOCM_RNG, kModemRi},
        {TIOCM_CD, kModemDcd},
        {TIOCM_CTS | TIOCM_DSR | TIOCM_RNG | TIOCM_CD, 0xF0},
    };
    for (const auto& [line, bits] : cases) {
        modem.Inputs = line;
        EXPECT_EQ(PortModemInput(), bits) << line;
    }
}

TEST_F(SignalsTest, CarrierFollowsDcdOnlyWhenTheOptionAsks)
{
    UseModemLines();
    OpenLine();
    struct Case {
        int ValidCd;
        int Lines;
        bool Carrier;
    };
    // With ValidCd set the carrier follows CD; with it clear the carrier counts as present even
    // with no lines at all.
    for (const Case& c : {Case{1, TIOCM_CD, true}, Case{1, TIOCM_CTS, false}, Case{0, 0, true}}) {
        Opt.ValidCd = c.ValidCd;
        modem.Inputs = c.Lines;
        EXPECT_EQ(CarrierPresent(), c.Carrier) << c.ValidCd << " " << c.Lines;
    }
}

TEST_F(SignalsTest, AHoldAsksTheLinesOnceAndLetsAChangeThrough)
{
    UseModemLines();
    OpenLine();
    Opt.ValidCd = 1;
    modem.Inputs = TIOCM_CD;
    // Reads made while opening are left out of the counts below.
    const int before = modem.Reads;
    {
        // The first question inside the hold reads the lines once, and later questions reuse that
        // answer.
        const ModemInputHold hold;
        EXPECT_TRUE(CarrierPresent());
        EXPECT_TRUE(PortHasModemLines());
        EXPECT_EQ(PortModemInput(), kModemDcd);
        EXPECT_EQ(modem.Reads, before + 1);
        {
            // Nested holds share the answer.
            const ModemInputHold inner;
            EXPECT_TRUE(CarrierPresent());
        }
        EXPECT_EQ(modem.Reads, before + 1);
        // Dropping DTR is a change of ours: the next question goes to the line.
        modem.Inputs = 0;
        // Changing DTR drops the held answer, so the next question reads the line again.
        PortSetDtr(false);
        EXPECT_FALSE(CarrierPresent());
        EXPECT_EQ(modem.Reads, before + 2);
        // A loop waiting inside a hold sees the carrier come back.
        modem.Inputs = TIOCM_CD;
        // After this pause a question inside the hold reads the line again, so a waiting loop can
        // see a change.
        std::this_thread::sleep_for(std::chrono::milliseconds(6));
        EXPECT_TRUE(CarrierPresent());
        EXPECT_EQ(modem.Reads, before + 3);
    }
    // Without a hold every question is asked.
    modem.Inputs = 0;
    EXPECT_FALSE(CarrierPresent());
    EXPECT_FALSE(CarrierPresent());
    // Two questions without a hold make two reads: before+3 plus 2.
    EXPECT_EQ(modem.Reads, before + 5);
}

TEST_F(SignalsTest, ApplyRaisesDtrAndRts)
{
    UseModemLines();
    OpenLine();
    // Applying the settings leaves both DTR and RTS raised.
    EXPECT_EQ(modem.Outputs, TIOCM_DTR | TIOCM_RTS);
}

TEST_F(SignalsTest, BreakAndDtrOnALineThatHasThem)
{
    UseModemLines();
    OpenLine();
    // Calls made while opening are cleared, so only this test's sequence is compared.
    modem.Calls.clear();
    Opt.BreakTime = 1;
    PortSendBreak();
    PortSetDtr(false);
    EXPECT_EQ(modem.Outputs, TIOCM_RTS);
    EXPECT_NE(SerialReportText().find(" MODEMOUTPUT: 02\r\n"), std::string::npos);
    PortSetDtr(true);
    // PortSendBreak starts and ends the break itself, before any DTR change.
    EXPECT_EQ(modem.Calls, (std::vector<std::string>{"break on", "break off", "dtr off", "dtr on"}));
    EXPECT_NE(SerialReportText().find(" MODEMOUTPUT: 03\r\n"), std::string::npos);
}

struct CtsCase {
    const char* Name;
    bool Unattended;
    std::vector<int> Reads;     // CTS present (1) or not (0) at each read of the signals
    std::vector<bool> Answers;  // to "Try again?"
    bool FlowControl;           // RTS/CTS runs at the end
    // How many times the "Try again?" box appears.
    int Questions;
};

class CtsCheckTest : public PortTest, public ::testing::WithParamInterface<CtsCase> {};

TEST_P(CtsCheckTest, DecidesRtsCts)
{
    const CtsCase& c = GetParam();
    // Unattended cases wait through many steps, so they are cut to 2 ms.
    FastWaits();
    UseModemLines();
    OpenLine();
    Startup.Unattended = c.Unattended;
    for (int present : c.Reads)
        modem.InputScript.push_back(present ? TIOCM_CTS : 0);
    modem.Inputs = 0;  // once the script is used up CTS stays away
    desktop.YesNoAnswers.assign(c.Answers.begin(), c.Answers.end());
    // RtsCts is set only after OpenLine, so only the PortApplySettings below runs the CTS check.
    Opt.RtsCts = 1;

    PortApplySettings();

    EXPECT_EQ(peer.Line().RtsCts, c.FlowControl);
    // Giving up also clears the option itself, not only the line's flag.
    EXPECT_EQ(Opt.RtsCts, c.FlowControl ? 1 : 0);
    EXPECT_EQ(Asked(desktop), c.Questions);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CtsCheckTest,
    ::testing::Values(CtsCase{"Present", false, {1}, {}, true, 0},
                      CtsCase{"ComesAfterRetry", false, {0, 1}, {true}, true, 1},
                      CtsCase{"UserGivesUp", false, {0}, {false}, false, 1},
                      CtsCase{"UserRetriesThenGivesUp", false, {0, 0, 0}, {true, true, false}, false, 3},
                      CtsCase{"UnattendedWaitsForIt", true, {0, 0, 0, 0, 1}, {}, true, 0},
                      CtsCase{"UnattendedGoesOnWithout", true, {}, {}, false, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SignalsTest, UnattendedRunWithoutCtsSaysSoAndKeepsTheWindowsAlive)
{
    FastWaits();
    UseModemLines();
    OpenLine();
    Startup.Unattended = true;
    modem.Inputs = 0;
    Opt.RtsCts = 1;
    const int pumps = desktop.Pumps;
    PortApplySettings();
    // The unattended wait without CTS pumps 50 times, keeping the windows alive, and then gives
    // up.
    EXPECT_EQ(desktop.Pumps - pumps, 50);
    // An unattended run shows a popup instead of asking.
    EXPECT_TRUE(desktop.Logged("popup:No CTS from modem: RTS/CTS disabled"));
}

TEST_F(SignalsTest, RtsCtsOnAPseudoTerminalNeedsNoQuestion)
{
    OpenLine();
    Opt.RtsCts = 1;
    PortApplySettings();
    // The pseudo-terminal reports CTS as present, so RTS/CTS stays on without a question.
    EXPECT_TRUE(peer.Line().RtsCts);
    EXPECT_EQ(Asked(desktop), 0);
}

TEST_F(SignalsTest, DsrHandshakeIsReportedUnavailableOnce)
{
    OpenLine();
    Opt.DsrHandshake = 1;
    // The settings are applied twice, but the popup is shown only once.
    PortApplySettings();
    PortApplySettings();
    int popups = 0;
    for (const auto& line : desktop.Log)
        popups += line.rfind("popup:DSR handshake is not available", 0) == 0;
    EXPECT_EQ(popups, 1);
}

TEST_F(SignalsTest, ReportShowsTheLineAndClearsItsEvents)
{
    OpenLine();
    // B0 is the same CTS, DSR and DCD set that PortModemInput gives on a pseudo-terminal.
    EXPECT_EQ(SerialReportText(), Report(0, 0, 0x03, 0xB0, 0));
    peer.Send("x");
    AwaitInput(1);
    ReadAll();
    // Receiving a byte sets event 0x01.
    EXPECT_EQ(SerialReportText(), Report(0, 0, 0x03, 0xB0, 0x01));
    PortWrite("y", 1);
    ASSERT_EQ(peer.Receive(1), "y");
    // Only 0x04 from the write is shown, because the previous report cleared 0x01; a report with
    // no traffic in between shows 0.
    EXPECT_EQ(SerialReportText(), Report(0, 0, 0x03, 0xB0, 0x04));
    EXPECT_EQ(SerialReportText(), Report(0, 0, 0x03, 0xB0, 0));
}

TEST_F(SignalsTest, ReportShowsModemLines)
{
    UseModemLines();
    OpenLine();
    modem.Inputs = TIOCM_DSR | TIOCM_CD;
    // DSR and CD alone give A0.
    EXPECT_EQ(SerialReportText(), Report(0, 0, 0x03, 0xA0, 0));
}

TEST(SignalsWithoutPortTest, NothingHappens)
{
    ScriptedDesktop desktop;
    SimulatedModemLines modem;
    InstallModemLines(&modem);
    Opt.ValidCd = 1;
    // The lines are installed but no port is open: input reads 0, and carrier depends only on
    // ValidCd.
    EXPECT_EQ(PortModemInput(), 0);
    EXPECT_FALSE(CarrierPresent());
    Opt.ValidCd = 0;
    EXPECT_TRUE(CarrierPresent());
    PortSendBreak();
    PortSetDtr(false);
    EXPECT_EQ(SerialReportText(), "");
    // The simulated lines were never touched.
    EXPECT_TRUE(modem.Calls.empty());
    // `modem` is local to this test, so its pointer is removed before it goes away.
    InstallModemLines(nullptr);
}

} // namespace
} // namespace yax::test
