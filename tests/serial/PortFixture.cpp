// The port tests' fixture.
#include "tests/serial/PortFixture.h"

#include "app/Startup.h"
#include "capture/Capture.h"
#include "options/Options.h"
#include "serial/DeviceNames.h"
#include "serial/DeviceProbe.h"
#include "serial/Port.h"

#include <chrono>
#include <cstdlib>
#include <sys/ioctl.h>
#include <thread>

namespace yax::test {

// Drawn takes PortStatus before the base redraw runs, so each entry is the lamp state that redraw
// showed, and the base class still logs the redraw as usual.
void LampDesktop::RedrawLamps()
{
    Drawn.push_back(PortStatus);
    ScriptedDesktop::RedrawLamps();
}

std::optional<int> SimulatedModemLines::Signals(int)
{
    // Reads counts every query, scripted or not; the hold test compares it before and after to see
    // how often the driver really asked the line.
    ++Reads;
    // Each read consumes one scripted value into Inputs; once the script is empty, Inputs keeps
    // its last value (or whatever the test set) for all later reads.
    if (!InputScript.empty()) {
        Inputs = InputScript.front();
        InputScript.pop_front();
    }
    // Outputs are folded in so the driver sees its own DTR and RTS in the answer, just as a
    // TIOCMGET reports them.
    return Inputs | Outputs;
}

bool SimulatedModemLines::SetSignals(int, int bits, bool on)
{
    if (bits & TIOCM_DTR)
        Calls.push_back(on ? "dtr on" : "dtr off");
    if (bits & TIOCM_RTS)
        Calls.push_back(on ? "rts on" : "rts off");
    // Example: with Outputs at DTR|RTS, clearing TIOCM_DTR leaves only TIOCM_RTS, and setting it
    // again restores both.
    Outputs = on ? (Outputs | bits) : (Outputs & ~bits);
    return true;
}

void SimulatedModemLines::SetBreak(int, bool on)
{
    Calls.push_back(on ? "break on" : "break off");
    // PortStatus is saved only when the break begins, so a test can check the lamps that were
    // shown while the break was held.
    if (on)
        StatusAtBreak.push_back(PortStatus);
}

void PortTest::SetUp()
{
    OptionsReset(Opt);
    OptionsModified = false;
    Startup = StartupSettings{};
    // The driver opens this fixture's pseudo-terminal slave, so each test talks only to its own
    // peer.
    Startup.DeviceName = peer.SlavePath();
    DeviceDirectory = "/dev";
    // Lock files go into a private temporary directory, so tests never touch the system lock
    // directory or trip over each other's locks.
    setenv("YAX_LOCKDIR", lockDir.Path().c_str(), 1);
    PortWaitStepMs = 200;
    PortStatus = 0;
    TransferActive = false;
    TransferTraceActive = false;
    CaptureResize();
    CaptureClear();
}

void PortTest::TearDown()
{
    // The port is closed while the simulated lines are still installed; only then is the pointer
    // removed, because `modem` is a member that dies with the fixture.
    PortClose();
    InstallModemLines(nullptr);
    unsetenv("YAX_LOCKDIR");
    DeviceDirectory = "/dev";
    TransferActive = false;
    TransferTraceActive = false;
    PortWaitStepMs = 200;
}

void PortTest::OpenLine()
{
    // The failure message is the desktop's last log line, which is where a failed open is
    // reported.
    ASSERT_EQ(PortOpen(), 0) << (desktop.Log.empty() ? "" : desktop.Log.back());
    PortApplySettings();
}

void PortTest::AwaitInput(int n)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls once a millisecond for up to 5 s; stopping at the deadline makes the assertion below
    // fail instead of hanging.
    while (PortInCount() < n && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(PortInCount(), n);
}

std::string PortTest::ReadAll()
{
    std::string out;
    // Stops at the first kNoByte, so bytes that arrive later are not part of the result.
    for (int b = PortGetByte(); b != kNoByte; b = PortGetByte())
        out += static_cast<char>(b);
    return out;
}

std::string PortTest::CaptureText() const
{
    CaptureReader reader;
    // A capture with no data gives an empty string instead of building one from a null pointer.
    return reader.Data() ? std::string(reader.Data(), reader.Size()) : std::string();
}

void PortTest::FastWaits()
{
    PortWaitStepMs = 2;
}

void PortTest::UseModemLines()
{
    // CTS, DSR and CD start high so the line looks ready; tests that need a signal missing set
    // Inputs themselves.
    modem.Inputs = TIOCM_CTS | TIOCM_DSR | TIOCM_CD;
    InstallModemLines(&modem);
}

} // namespace yax::test
