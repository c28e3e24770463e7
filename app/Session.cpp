// Start-up and shutdown work of the program.
#include "app/Session.h"

#include "app/Commands.h"
#include "app/Desktop.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "capture/Capture.h"
#include "capture/Logfile.h"
#include "options/OptionsFile.h"
#include "phone/timer/ConnTimer.h"
#include "serial/Port.h"
#include "terminal/PortClient.h"

#include <unistd.h>

namespace yax {

void SessionLoadOptions()
{
    UpdateClock();
    if (OptionsLoad(StandardOptionsFile().c_str()) != 0) {
        OptionsReset(Opt);
        OptionsModified = true;
    }
    PortApplySettings();
    // The terminal screen exists before any window shows it.
    StartTerminal();
}

void SessionStartupWork()
{
    ResetMenuStates();
    // The main client's timers: the receive poll starts slow, the 200-ms and one-second
    // ticks run for the program's life.
    PollIdleCount = 0;
    PollRate = 0;
    SetPollRate(200);
    TheDesktop().StartTimer(2, 200);
    TheDesktop().StartTimer(3, 1000);

    // The connection timer starts from now but does not run yet.
    GetTimeStamp(ConnectionTimer.Start);
    ConnectionTimer.Now = ConnectionTimer.Start;
    ConnectionTimer.Running = false;

    LogSetName(Opt.LogName);
    ApplyWindowOptions();
    Refresh();
    CaptureAppend("", 0);
    // Modem initialisation and the start-up script come with modem control and the
    // script interpreter.
    if (::access("README.DOC", R_OK) == 0)
        PostCommand(CmdShowReadme);
    TheDesktop().Refresh();
}

void SessionShutdownWork()
{
    LogCloseAtExit();
    CaptureFree();
    ::unlink("DIALQUE");
    StopTerminal();
}

} // namespace yax
