// The terminal on a pseudo-terminal line.
#include "tests/keyboard/TerminalLine.h"

#include "app/Platform.h"
#include "app/Startup.h"
#include "capture/Capture.h"
#include "options/Options.h"
#include "serial/DeviceNames.h"
#include "serial/Port.h"
#include "terminal/PortClient.h"
#include "terminal/ProgramTerminal.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace yax::test {

// Everything the port and the terminal read is set first: options at their defaults, the startup
// record aimed at the peer's slave path with the requested rows and columns, and the lock and
// capture state. Only then is the port opened. The terminal is started even when the open fails,
// and Opened() reports which case happened.
TerminalLine::TerminalLine(int rows, int columns)
{
    OptionsReset(Opt);
    Startup = StartupSettings{};
    Startup.DeviceName = Peer.SlavePath();
    Startup.Rows = rows;
    Startup.Columns = columns;
    DeviceDirectory = "/dev";
    ::setenv("YAX_LOCKDIR", m_lockDir.Path().c_str(), 1);
    PortStatus = 0;
    TransferActive = false;
    SetNumLock(true);
    SetScrollLock(false);
    CaptureResize();
    CaptureClear();
    // PortOpen returning 0 counts as success, and the port settings are applied only in that case.
    m_opened = PortOpen() == 0;
    if (m_opened)
        PortApplySettings();
    StartTerminal();
}

// Teardown runs in reverse: the terminal stops before the port closes.
TerminalLine::~TerminalLine()
{
    StopTerminal();
    PortClose();
    ::unsetenv("YAX_LOCKDIR");
}

// Waits up to 2000 ms for the expected bytes. It then keeps reading one byte at a time, each read
// waiting quietMs, and stops at the first read that comes back empty.
std::string TerminalLine::Sent(std::size_t expected, int quietMs)
{
    std::string out = Peer.Receive(expected, 2000);
    for (std::string more = Peer.Receive(1, quietMs); !more.empty(); more = Peer.Receive(1, quietMs))
        out += more;
    return out;
}

// Polls every millisecond, for at most 5 s, until the port's input count reaches the number of
// bytes sent. It then processes and flushes received data until ProcessReceived returns -1.
void TerminalLine::HostSends(const std::string& bytes)
{
    Peer.Send(bytes);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (PortInCount() < static_cast<int>(bytes.size()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    while (ProcessReceived() != -1)
        FlushReceived();
}

} // namespace yax::test
