// A script that dials: the dialer of the Modem menu over a pseudo-terminal to the
// emulated modem, the script waiting for the connection and the host's greeting, then
// hanging up.
#include "app/Platform.h"
#include "phone/calllog/CallLog.h"
#include "phone/timer/ConnTimer.h"
#include "script/DefaultScripts.h"
#include "script/Script.h"
#include "phone/dial/Dialing.h"
#include "serial/Port.h"
#include "terminal/LineTail.h"
#include "terminal/ProgramTerminal.h"
#include "tests/phone/ModemFixture.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace yax::test {
namespace {

class ScriptDialTest : public ModemTest {
protected:
    // The program's loop as far as the script needs it: received text, a completed wait
    // resuming the script, the carrier check.
    bool RunUntil(const std::function<bool()>& done, int ms = 10000)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done() && std::chrono::steady_clock::now() < until) {
            for (int cmd; (cmd = ProcessReceived()) >= 0;) {
                FlushReceived();
                if (cmd == 8045)
                    ScriptStep(ScriptEvent::Matched);
            }
            UpdateClock();
            CarrierChanged(CarrierPresent());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
};

TEST_F(ScriptDialTest, DialsWaitsForTheHostAndHangsUp)
{
    StartModem();
    const std::string script = home.Path("call.scr");
    std::ofstream(script) << "dial 555-0100\nwait CONNECT\nwait \"demo host\"\nhangup\nwritel\n";
    ASSERT_TRUE(RunScript(script));
    ASSERT_TRUE(RunUntil([] { return !ScriptRunning; }));
    EXPECT_NE(CaptureText().find("CONNECT"), std::string::npos);
    EXPECT_NE(CaptureText().find("YAX demo host"), std::string::npos);
    EXPECT_NE(CaptureText().find("Unknown command: writel"), std::string::npos)
        << "the script went on after the greeting";
    ASSERT_TRUE(RunUntil([] { return !CarrierState; })) << "hangup without a question";
}

} // namespace
} // namespace yax::test

namespace yax::test {
namespace {

TEST_F(ScriptDialTest, XDialScriptDialsAndLogsIn)
{
    StartModem();
    ASSERT_EQ(InstallDefaultScripts(home.Path()), "");
    // The parameter text as the phone book leaves it for XDIAL.
    const std::string param = "|BOX=Demo|LOG=|W1=demo>|S1=T^M|TEL=555-0100";
    TheLineTail()->Set(param.data(), static_cast<int>(param.size()));
    ASSERT_TRUE(RunScript(home.Path("XDIAL")));
    ASSERT_TRUE(RunUntil([] { return !ScriptRunning; }));
    // The host answered the T sent at its prompt with the time and a new prompt.
    ASSERT_TRUE(RunUntil([this] {
        const std::string c = CaptureText();
        std::size_t prompt = c.find("demo>");
        return prompt != std::string::npos && c.find("demo>", prompt + 5) != std::string::npos;
    }));
    EXPECT_TRUE(CarrierState);
    HangupCall();
}

TEST_F(ScriptDialTest, QueDialTakesTheFirstQueuedLine)
{
    StartModem();
    ASSERT_EQ(InstallDefaultScripts(home.Path()), "");
    std::ofstream("DIALQUE", std::ios::binary)
        << "BOX=Demo|LOG=|EMU=0|ZONE=a|TEL=555-0100|PARM=|OPTS=||W1=demo>|S1=T^M\r\n"
        << "BOX=Busy|LOG=|EMU=0|ZONE=a|TEL=555-0111|PARM=|OPTS=|\r\n";
    ASSERT_TRUE(RunScript(home.Path("QUEDIAL")));
    ASSERT_TRUE(RunUntil([] { return !ScriptRunning; }));
    EXPECT_TRUE(CarrierState);
    EXPECT_EQ(ReadFile("DIALQUE"), "BOX=Busy|LOG=|EMU=0|ZONE=a|TEL=555-0111|PARM=|OPTS=|\r\n")
        << "the entry called is off the queue";
    HangupCall();
}

} // namespace
} // namespace yax::test
