// Start-up and shutdown work of the program.
#include "app/Session.h"

#include "app/Commands.h"
#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "capture/Capture.h"
#include "capture/Logfile.h"
#include "options/OptionsFile.h"
#include "script/DefaultScripts.h"
#include "script/Script.h"
#include "phone/PhoneCommands.h"
#include "phone/calllog/CallLog.h"
#include "phone/dial/Dialing.h"
#include "phone/timer/ConnTimer.h"
#include "serial/Port.h"
#include "serial/modem/ModemControl.h"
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
    InstallModemTriggers();
    DialLinks& links = TheDialLinks();
    links.LoadOptions = [](const std::string& file) { ExecCommand(CmdOptionsLoad, 0, file); };
    links.ApplyWindowOptions = [] { ApplyWindowOptions(); };
    links.ScriptRunning = [] { return ScriptRunning != 0; };
    links.StopScript = [] { ScriptStep(ScriptEvent::Stop); };
    // Queued: a dial from inside a running script must not replace it mid-statement.
    links.StartScript = [](const std::string& file) { PostCommand(CmdScriptStart, 0, file); };
}

void SessionStartupWork()
{
    ResetMenuStates();
    // The main client's timers: the receive poll starts slow; the 200-ms and one-second
    // ticks run while they have work (ArmTicks, again whenever the program goes idle).
    PollIdleCount = 0;
    PollRate = 0;
    SetPollRate(200);
    ArmTicks(true);

    // The connection timer starts from now but does not run yet.
    GetTimeStamp(ConnectionTimer.Start);
    ConnectionTimer.Now = ConnectionTimer.Start;
    ConnectionTimer.Running = false;

    LogSetName(Opt.LogName);
    ApplyWindowOptions();
    Refresh();
    CaptureAppend("", 0);
    BuildQuickAccessMenu();
    ModemInitializeIfIdle();
    if (::access("README.DOC", R_OK) == 0)
        PostCommand(CmdShowReadme);
    if (!Startup.ProgramDir.empty()) {
        std::string failed = InstallDefaultScripts(Startup.ProgramDir + "/SCRIPT");
        if (!failed.empty())
            StatusPopup("Can't write " + failed, 0);
    }
    // The start-up script runs once the window is up (after the readme).
    if (!Startup.StartupScript.empty() && ::access(Startup.StartupScript.c_str(), R_OK) == 0)
        PostCommand(CmdScriptStart, 0, Startup.StartupScript);
    TheDesktop().Refresh();
}

void SessionShutdownWork()
{
    // A connection still open gets its calling-log line.
    CarrierChanged(false);
    LogCloseAtExit();
    if (ScriptRunning)
        ScriptStep(ScriptEvent::Stop);
    CaptureFree();
    ::unlink("DIALQUE");
    StopTerminal();
}

} // namespace yax
