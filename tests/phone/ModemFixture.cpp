// The dialling tests' line: yax-modem and the port driver.
#include "tests/phone/ModemFixture.h"

#include "app/Platform.h"
#include "app/Startup.h"
#include "capture/Capture.h"
#include "options/Options.h"
#include "phone/calllog/CallLog.h"
#include "phone/dial/Dialing.h"
#include "serial/DeviceNames.h"
#include "serial/Port.h"
#include "serial/modem/ModemControl.h"
#include "terminal/PortClient.h"
#include "terminal/ProgramTerminal.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace yax::test {

// Options, startup settings, dialling state, carrier and call name are globals shared between
// tests, so each is reset here. The working, runtime and lock directories are pointed into the
// test's home.
void ModemTest::SetUp()
{
    OptionsReset(Opt);
    Startup = StartupSettings{};
    Startup.ProgramDir = home.Path();
    oldDir = std::filesystem::current_path().string();
    std::filesystem::current_path(home.Path());
    std::filesystem::create_directory(home.Path("run"));
    // The runtime directory is made owner-only, as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    std::filesystem::permissions(home.Path("run"), std::filesystem::perms::owner_all);
    std::filesystem::create_directory(home.Path("lock"));
    setenv("XDG_RUNTIME_DIR", home.Path("run").c_str(), 1);
    setenv("YAX_LOCKDIR", home.Path("lock").c_str(), 1);
    DeviceDirectory = "/dev";
    Dialing = DialState{};
    CarrierState = false;
    CallName.clear();
    TransferActive = false;
    UpdateClock();
    CaptureResize();
    CaptureClear();
    StartTerminal();
    InstallModemTriggers();
}

// The port is closed before yax-modem is stopped. The child is reaped with waitpid so no zombie
// remains.
void ModemTest::TearDown()
{
    PortClose();
    StopTerminal();
    if (modemPid > 0) {
        ::kill(modemPid, SIGTERM);
        int status = 0;
        ::waitpid(modemPid, &status, 0);
    }
    unsetenv("YAX_LOCKDIR");
    std::filesystem::current_path(oldDir);
}

// yax-modem names its line on the first line of its standard output. The parent closes its copy of
// the pipe's write end, so fgets sees end of file and fails if the child exits without that line.
void ModemTest::StartModem()
{
    WriteFile(home.Path("numbers"), numbers);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string numbersPath = home.Path("numbers");
    char* argv[] = {const_cast<char*>(YAX_MODEM_PROGRAM), const_cast<char*>("--numbers"),
                    const_cast<char*>(numbersPath.c_str()), nullptr};
    ASSERT_EQ(posix_spawn(&modemPid, YAX_MODEM_PROGRAM, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    FILE* in = ::fdopen(out[0], "r");
    char buf[256] = {};
    ASSERT_NE(std::fgets(buf, sizeof buf, in), nullptr);
    std::fclose(in);
    std::string first = buf;
    const std::string prefix = "yax-modem: line ";
    ASSERT_EQ(first.compare(0, prefix.size(), prefix), 0) << first;
    line = first.substr(prefix.size());
    // Trailing CR and LF are cut so that the device name is the bare path.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    Startup.DeviceName = line;
    // On failure the last desktop message is shown, which is where the port driver reports.
    ASSERT_EQ(PortOpen(), 0) << (desktop.Log.empty() ? "" : desktop.Log.back());
    PortApplySettings();
    // Pump is hooked in only once the port is open.
    desktop.OnPump = [this] { Pump(); };
}

// Flushes after each batch until ProcessReceived returns a negative value. It then refreshes the
// clock and passes the line's carrier to CarrierChanged, as the one-second tick would.
void ModemTest::Pump()
{
    while (ProcessReceived() >= 0)
        FlushReceived();
    UpdateClock();
    CarrierChanged(CarrierPresent());
}

// Checks done once more after the deadline, so a condition met by the last pump still counts.
bool ModemTest::PumpUntil(const std::function<bool()>& done, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < until) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// An empty capture gives an empty string instead of a string built from a null pointer.
std::string ModemTest::CaptureText() const
{
    CaptureReader reader;
    return reader.Data() ? std::string(reader.Data(), reader.Size()) : std::string();
}

} // namespace yax::test
