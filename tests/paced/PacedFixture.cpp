// The paced sender's test fixture.
#include "tests/paced/PacedFixture.h"

#include "app/Startup.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "terminal/ProgramTerminal.h"
#include "transfer/paced/SendPaced.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace yax::test {

void PacedTest::SetUp()
{
    // Options start from their defaults with local echo off, so Shown() holds only what the
    // terminal was given by the port.
    OptionsReset(Opt);
    Opt.LocalEcho = 0;
    Startup = StartupSettings{};
    Startup.DeviceName = peer.SlavePath();
    // YAX_LOCKDIR is set before PortOpen, so the driver works within the test's temporary
    // directory.
    setenv("YAX_LOCKDIR", dir.Path().c_str(), 1);
    TransferActive = false;
    SetAsciiAbort(false);
    ASSERT_EQ(PortOpen(), 0) << (desktop.Log.empty() ? "" : desktop.Log.back());
    PortApplySettings();
    NewTerminal();
    // Pauses are recorded instead of slept, so the tests run fast and can compare the exact
    // values.
    SetPacedPause([this](int ms) { pauses.push_back(ms); });
}

void PacedTest::TearDown()
{
    SetPacedPause(nullptr);
    InstallTerminal(nullptr, nullptr);
    PortClose();
    unsetenv("YAX_LOCKDIR");
    TransferActive = false;
}

void PacedTest::NewTerminal()
{
    // The old terminal is uninstalled before receive and term are replaced, so the program never
    // holds pointers to destroyed objects.
    InstallTerminal(nullptr, nullptr);
    receive.reset();
    term = std::make_unique<Terminal>(24, 80, client);
    receive = std::make_unique<ReceiveDispatch>(*term, client);
    InstallTerminal(term.get(), receive.get());
    client.Captured.clear();
}

void PacedTest::AwaitInput(int n)
{
    // Polls every millisecond for up to 5 seconds. The ASSERT then fails the test if fewer than n
    // bytes arrived.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (PortInCount() < n && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(PortInCount(), n);
}

} // namespace yax::test
