// The received-text triggers on the real receive path: the ZMODEM frames start a
// transfer with AutoTransfer and stay off the screen, are shown without it; CONNECT
// rates only with AutoSpeed.
#include "options/Options.h"
#include "serial/modem/ModemControl.h"
#include "terminal/MemoryClient.h"
#include "terminal/ProgramTerminal.h"
#include "terminal/ReceiveDispatch.h"
#include "terminal/Terminal.h"
#include "tests/support/ScriptedDesktop.h"

#include <gtest/gtest.h>

namespace yax::test {
namespace {

class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OptionsReset(Opt);
        Opt.Emulation = 3;   // TTY: the screen shows what arrives
        InstallTerminal(&term, &receive);
        InstallModemTriggers();
    }
    void TearDown() override { InstallTerminal(nullptr, nullptr); }

    // Feeds bytes through the receive path; returns what reached the capture.
    std::string Receive(const std::string& bytes)
    {
        client.Captured.clear();
        client.SetInput(bytes.data(), bytes.size());
        while (receive.ProcessReceived() >= 0)
            receive.FlushReceived();
        return client.Captured;
    }

    ScriptedDesktop desktop;
    MemoryClient client;
    Terminal term{24, 80, client};
    ReceiveDispatch receive{term, client};
};

const std::string kZmodemRequest = std::string("**\x18" "B00000000000000\r\n", 19);

TEST_F(TriggerTest, ZmodemRequestStartsADownloadAndStaysOffTheScreen)
{
    Opt.AutoTransfer = 1;
    const std::string shown = Receive("rz\r\n" + kZmodemRequest);
    ASSERT_EQ(desktop.Posted.size(), 1u);
    EXPECT_EQ(desktop.Posted[0].Cmd, 8075);
    EXPECT_EQ(shown.find("**"), std::string::npos);
    EXPECT_NE(shown.find("rz"), std::string::npos);
}

TEST_F(TriggerTest, WithoutAutoTransferTheFrameIsShown)
{
    Opt.AutoTransfer = 0;
    const std::string shown = Receive(kZmodemRequest);
    EXPECT_TRUE(desktop.Posted.empty());
    EXPECT_NE(shown.find("B00"), std::string::npos);
}

TEST_F(TriggerTest, ReceiverReadyFramePostsTheUpload)
{
    Opt.AutoTransfer = 1;
    Receive(std::string("**\x18" "B0100000000000000\r\n"));
    ASSERT_EQ(desktop.Posted.size(), 1u);
    EXPECT_EQ(desktop.Posted[0].Cmd, 8078);
}

TEST_F(TriggerTest, ConnectRateOnlyWithAutoSpeedAndOnlyLineRates)
{
    const struct {
        int AutoSpeed;
        const char* Text;
        int Baud;
    } cases[] = {
        {1, "CONNECT 9600/ARQ\r\n", 9600}, {0, "CONNECT 9600\r\n", 2400}, {1, "CONNECT 12000\r\n", 2400},
        {1, "CONNECT 14400\r\n", 14400},   {1, "CONNECT 1200", 2400},   // digits not ended yet
    };
    for (const auto& c : cases) {
        Opt.Baud = 2400;
        Opt.AutoSpeed = c.AutoSpeed;
        Receive(std::string("\r\n") + c.Text);
        EXPECT_EQ(Opt.Baud, c.Baud) << c.Text << " AutoSpeed " << c.AutoSpeed;
        Receive("\r\n");
    }
}

} // namespace
} // namespace yax::test
