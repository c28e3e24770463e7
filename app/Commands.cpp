// The command dispatcher: every menu item, accelerator key and internal event runs
// here, on the main thread, by number.
#include "app/Commands.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "app/ExternalPrograms.h"
#include "app/Startup.h"
#include "app/ThreadCtl.h"
#include "capture/Capture.h"
#include "capture/CaptureCommands.h"
#include "capture/browse/BrowseThread.h"
#include "capture/Logfile.h"
#include "capture/clipboard/ClipCommands.h"
#include "options/OptionsFile.h"
#include "options/OptionsLimits.h"
#include "options/binding/NotebookPages.h"
#include "phone/PhoneCommands.h"
#include "phone/calllog/CallLog.h"
#include "phone/dial/Dialing.h"
#include "phone/timer/ConnTimer.h"
#include "plugins/host/PipDialog.h"
#include "plugins/host/PipTable.h"
#include "resources/StringIds.h"
#include "script/Script.h"
#include "serial/Lamps.h"
#include "serial/Port.h"
#include "serial/modem/ModemControl.h"
#include "terminal/ProgramTerminal.h"
#include "terminal/ReceiveDispatch.h"
#include "transfer/TransferDriver.h"
#include "transfer/paced/AsciiUpload.h"
#include "transfer/paced/SendPaced.h"

#include <cstdio>
#include <chrono>
#include <unistd.h>
#include <set>

namespace yax {

namespace {

// Commands this program performs. Items of features still to come stay disabled.
const std::set<int> kAvailable = {
    CmdFlushReceived, CmdSendTypedByte, CmdFifth, CmdSecond,
    CmdLogOpen, CmdLogClose, CmdLogToggle, CmdLogSetName, CmdCaptureClear, CmdCaptureClearQuiet,
    CmdLogDefaultName, CmdCaptureLoad, CmdCapturePrint, CmdCaptureEdit, CmdBrowse, CmdShowReadme,
    CmdOptionsSaveAs, CmdOptionsLoad, CmdOptionsReset,
    CmdSerialReport, CmdNotImplemented1, CmdNotImplemented2,
    CmdSendBreak, CmdReopenLine, CmdEditor, CmdLockMacros, CmdUnlockMacros, CmdShell, CmdTransferShell,
    CmdHelpLesser, CmdHelpProblems, CmdHelpContents, CmdHelpOverview, CmdHelpUsing, CmdHelpKeys,
    CmdAbout, CmdHelpIntro, CmdHelpTopics, CmdHelpScript,
    CmdClipMark, CmdClipSend, CmdClipSendNoCr, CmdClipSendQuoted, CmdClipEdit, CmdClipPrint,
    CmdClearScreen, CmdExit,
    CmdTimerReset, CmdTimerStop, CmdTimerGo, CmdTimerSet, CmdAsciiSend,
    CmdChatField,
    CmdScriptStart, CmdScriptWaitMatched, CmdScriptTimeout, CmdScriptStop, CmdScriptTick,
    CmdSettings, CmdJumpSerial, CmdJumpTerminal, CmdJumpModem, CmdJumpTransfer, CmdJumpEmulation,
    CmdJumpPath, CmdJumpSafety, CmdJumpMacros, CmdJumpTiming, CmdJumpWindow, CmdJumpCapture,
    CmdPhoneBook, CmdDial, CmdXDial, CmdRedial, CmdHangup, CmdModemInit, CmdCallNext, CmdQuickEntry,
};

// How long one receive pass may take before the window gets its turn.
constexpr std::chrono::milliseconds kReceivePassTime{12};

// Command 8150: the chat field on (1) or off (0); asked for while it is on already, the
// keyboard moves into it.
void ChatFieldCommand(int on)
{
    on = on ? 1 : 0;
    if (on != (Opt.ChatField ? 1 : 0)) {
        Opt.ChatField = on;
        ApplyWindowOptions();
        OptionsModified = true;
    } else if (on) {
        TheDesktop().FocusChatField();
    }
}

// Asks before a running script is replaced; true when none runs (any more).
bool ScriptCheck()
{
    if (!ScriptRunning)
        return true;
    if (!AskYesNo(nullptr, LoadMsg(kMsgCancelRunningScript)))
        return false;
    ScriptStep(ScriptEvent::Stop);
    return true;
}

void Fifth()
{
    UpdateMenus();
    if (ScriptRunning && !TransferActive)
        ExecCommand(CmdScriptTick);
    if (!TransferActive) {
        if (Opt.LedMode == 0 && !(PortStatus & kLampHostControl))
            PortStatus &= ~kLampSd;
        // RD and SD go dark once nothing waits in the line (this was the one-second
        // tick's job; the tick now stops while the lamps are dark).
        if (PortStatus & (kLampRd | kLampSd))
            PortInCount();
        TheDesktop().RedrawLamps();
    }
}

void Second()
{
    PortWatchLine();
    UpdateClock();
    TheDesktop().Refresh();
    CarrierChanged(CarrierPresent());
    if (ScriptTimer(-1))
        ExecCommand(CmdScriptTimeout);
}

void SaveOptionsAs()
{
    switch (OptionsSave(nullptr)) {
    case 0: OptionsModified = false; break;
    case kOptionsCancelled: break;   // the changes stay unsaved, and marked so
    default: MsgError(std::string(LoadMsg(9130)) + "\n" + OptionsError); break;
    }
}

// Line settings that the port takes from the record.
bool LineSettingsDiffer(const Options& a, const Options& b)
{
    return a.Baud != b.Baud || a.DataBits != b.DataBits || a.StopBits != b.StopBits || a.Parity != b.Parity ||
           a.RtsCts != b.RtsCts || a.XonXoff != b.XonXoff || a.DsrHandshake != b.DsrHandshake;
}

// Applies what changed since before: the line, the screen's colours, the window options
// and the menus. The host's colours on the screen stay unless the colour options changed.
void ApplyChanged(const Options& before)
{
    for (const std::string& message : OptionsClampNumbers(Opt))
        MsgWarn(message);
    if (LineSettingsDiffer(before, Opt))
        PortApplySettings();
    if (before.ColorBackground != Opt.ColorBackground || before.ColorForeground != Opt.ColorForeground)
        SetScreenColors(Opt.ColorBackground, Opt.ColorForeground);
    ApplyWindowOptions();
    Refresh();
}

// The settings notebook at the command's page; what the confirmed pages changed is
// applied, whichever page the notebook was opened at.
void Settings(int cmd)
{
    const NotebookPage* page = NotebookPageOfCommand(cmd);
    const Options before = Opt;
    if (!page || !TheDesktop().RunSettingsNotebook(cmd == CmdSettings ? 0 : page->Dialog))
        return;
    ApplyChanged(before);
    OptionsModified = true;
}

// A failed or cancelled load leaves the record, the current file and the modified mark
// as they were.
void LoadOptions(const std::optional<std::string>& ptr)
{
    const Options before = Opt;
    if (OptionsLoad(ptr ? ptr->c_str() : nullptr) == 0) {
        ApplyChanged(before);
        OptionsModified = true;
        if (Opt.InitOnLoad)
            ModemInitializeIfIdle();
    }
}

void ResetOptions()
{
    const Options before = Opt;
    OptionsReset(Opt);
    CurrentOptionsFile.clear();
    ApplyChanged(before);
    OptionsModified = true;
}

void RunShell(bool transfer)
{
    ProgramRun run = ShellRun(Opt.ShellProgram, LoadMsg(9129));
    if (transfer) {
        TransferActive = true;
        // The child gets a blocking handle of its own on the line, as sz and rz expect.
        run.InheritFd = PortChildFd();
    }
    bool started = TheDesktop().RunProgram(run, true);
    if (run.InheritFd >= 0)
        ::close(run.InheritFd);
    if (!started)
        StatusPopup("Can't start " + run.Program, 0);
    if (transfer)
        TransferActive = false;
}

int Exit()
{
    const char* title = LoadMsg(10003);
    if (Opt.ValidCd && CarrierPresent()) {
        if (!AskYesNo(title, LoadMsg(9125)))
            return 0;
    } else if (Opt.ConfirmExit) {
        if (!AskYesNo(title, "Are you sure?"))
            return 0;
    }
    // A clipboard text or file still going out stops at its next character.
    if (PacedSending())
        SetAsciiAbort(true);
    ThreadCtl(kThreadStop, 0, 0);
    ThreadCtl(kThreadStop, 0, 3);
    return SaveOptionsAtExit(true) ? 1 : 0;
}

} // namespace

bool SaveOptionsAtExit(bool ask)
{
    if (!OptionsModified || !Opt.SaveOnExit)
        return true;
    // Without a current file the settings go to the standard file rather than to the
    // options directory's name, which would fail.
    std::string file = CurrentOptionsFile.empty() ? StandardOptionsFile() : CurrentOptionsFile;
    if (OptionsSave(file.c_str()) == 0) {
        OptionsModified = false;
        return true;
    }
    if (!ask) {
        std::fprintf(stderr, "yax: the settings could not be saved: %s\n", OptionsError.c_str());
        return true;
    }
    return AskYesNo(LoadMsg(10003), "The settings could not be saved.\n" + OptionsError +
                                        "\n\nEnd the program anyway (the changes are lost)?");
}

int PollIdleCount = 0;
int PollRate = 0;

bool CommandAvailable(int cmd)
{
    // The protocol transfers are there once an engine for them is.
    if (cmd == CmdUpload || cmd == CmdDownload || cmd == CmdAutoUpload || cmd == CmdAutoDownload)
        return TransferCommandAvailable(cmd);
    // The plug-in dialog has something to show once a plug-in library is loaded.
    if (cmd == CmdPlugs)
        return PipCount() > 0;
    return kAvailable.count(cmd) != 0;
}

void PostCommand(int cmd, int arg, std::optional<std::string> ptr)
{
    TheDesktop().PostCommand(cmd, arg, std::move(ptr));
}

bool PostMenuCommand(int cmd)
{
    if (!TheDesktop().MenuItemEnabled(cmd))
        return false;
    PostCommand(cmd);
    return true;
}

void SetPollRate(int ms)
{
    if (ms == PollRate)
        return;
    PollRate = ms;
    TheDesktop().StartTimer(1, ms);
    if (Startup.DebugFlags & kDebugReadTrace)
        TheDesktop().Tone(ms == 200 ? 100 : 2000, 100);
}

void KeyActivity()
{
    PollIdleCount = 0;
    SetPollRate(10);
}

namespace {
bool ticksOn = false;
bool fifthArmed = false;
bool secondArmed = false;

// Milliseconds to just after the next full second, so that a shown clock turns over
// with the wall clock.
int MsToNextSecond()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000;
    return static_cast<int>(1000 - ms) + 2;
}
} // namespace

void StopTicks()
{
    if (ticksOn) {
        TheDesktop().StopTimer(2);
        TheDesktop().StopTimer(3);
    }
    ticksOn = fifthArmed = secondArmed = false;
}

bool ProgramIdle()
{
    if (!ticksOn)
        return false;
    const ModemInputHold modemLines;
    UpdateMenus();
    ArmTicks();
    return true;
}

void ArmTicks(bool fresh)
{
    if (fresh) {
        fifthArmed = secondArmed = false;
        ticksOn = true;
    }
    if (!ticksOn)
        return;
    const bool busy = ScriptRunning || TransferActive;
    const bool lampsLit = LampsFollowIo() && (PortStatus & (kLampRd | kLampSd)) != 0;
    const bool fifth = busy || lampsLit;
    if (fifth != fifthArmed) {
        fifthArmed = fifth;
        if (fifth) {
            TheDesktop().StartTimer(2, 200);
        } else {
            TheDesktop().StopTimer(2);
            TheDesktop().RedrawLamps();
        }
    }
    // A carrier that differs from the one last seen is taken up by the next tick (a
    // line just opened connects), even on a line whose carrier never changes after.
    const bool carrier = Opt.ValidCd && (PortHasModemLines() || CarrierPresent() != CarrierState);
    const bool second = busy || ConnectionTimer.Running || PortLineLost() || carrier || TheDesktop().ClockShown();
    if (second && !secondArmed) {
        secondArmed = true;
        TheDesktop().StartTimer(3, MsToNextSecond());
    } else if (!second && secondArmed) {
        secondArmed = false;
        TheDesktop().StopTimer(3);
        // The status line shows how things were left (the script lamp, the timer).
        TheDesktop().Refresh();
    }
}

void TimerTick(int id)
{
    const ModemInputHold modemLines;
    switch (id) {
    case 1:
        if (HandleAppMessage(WM_RECEIVE)) {
            PollIdleCount = 0;
            SetPollRate(10);
        } else if (++PollIdleCount >= 100) {
            SetPollRate(200);
        }
        break;
    case 2: HandleAppMessage(WM_FIFTH); break;
    case 3:
        // A one-shot: armed again for the next second when still needed.
        secondArmed = false;
        HandleAppMessage(WM_SECOND);
        ArmTicks();
        break;
    case 4:
        TheDesktop().StopTimer(4);
        HandleAppMessage(WM_SCRIPTTIMER);
        break;
    default: break;
    }
}

int HandleAppMessage(int msg, int mp1, int /*mp2: pointer arguments travel with PostCommand*/)
{
    switch (msg) {
    case WM_RECEIVE: {
        if (TransferActive)
            return 0;
        // One pass takes whatever the line has delivered, chunk by chunk, and ends when
        // the line has nothing more or the pass has had its time, so that the window
        // is painted and the keyboard heard in between. A fast line thus skips frames,
        // never bytes.
        const auto start = std::chrono::steady_clock::now();
        const LogBatch logWrites;
        const CaptureBatch captureWrites;
        PassLimits limits;
        limits.Stop = [] { return TransferActive; };
        // The clock is read only when the bytes of one read are used up.
        limits.TimeUp = [start] { return std::chrono::steady_clock::now() - start >= kReceivePassTime; };
        const int cmd = ReceivePass(limits);
        const bool any = cmd >= 0;
        if (cmd > 0)
            ExecCommand(cmd);
        if (!any)
            return 0;
        // Bytes already taken from the line wake no notifier: the next pass follows.
        if (PortBytesBuffered())
            PostCommand(WM_RECEIVE);
        return 1;
    }
    case WM_TYPED: return ExecCommand(CmdSendTypedByte, mp1);
    case WM_SECOND: return ExecCommand(CmdSecond);
    case WM_FIFTH: return ExecCommand(CmdFifth);
    case WM_SCRIPTTIMER: return ExecCommand(CmdScriptTimeout);
    case WM_POSTCMD: return ExecCommand(mp1 & 0xFFFF, (mp1 >> 16) & 0xFFFF);
    default: break;
    }
    int result = ExecCommand(msg, mp1 & 0xFF);
    if (result == 1)
        TheDesktop().Quit();
    return result;
}

int ExecCommand(int cmd, int arg, const std::optional<std::string>& ptr)
{
    // A posted receive pass is the timer-1 message sent to itself.
    if (cmd == WM_RECEIVE) {
        TimerTick(1);
        return 0;
    }
    if (TransferActive && cmd != CmdFifth && cmd != CmdSecond && cmd != CmdBrowse && cmd != CmdExit) {
        AlarmBeep(1);
        return 0;
    }
    std::optional<std::string> p = ptr;
    if (cmd > CmdQuickEntry) {
        p = std::to_string(cmd);
        cmd = CmdQuickEntry;
    }

    switch (cmd) {
    case CmdFlushReceived: FlushReceived(); break;
    case CmdSendTypedByte: SendTypedByte(arg); break;
    case CmdFifth: Fifth(); break;
    case CmdSecond: Second(); break;
    case CmdLogOpen: CommandLogOpen(); break;
    case CmdLogClose: CommandLogClose(); break;
    case CmdLogToggle: CommandLogToggle(); break;
    case CmdLogSetName: CommandLogSetName(); break;
    case CmdLogDefaultName: CommandLogDefaultName(); break;
    case CmdCaptureClear: CommandCaptureClear(true); break;
    case CmdCaptureClearQuiet: CommandCaptureClear(false); break;
    case CmdCaptureLoad: CommandCaptureLoad(); break;
    case CmdCapturePrint: CommandCapturePrint(); break;
    case CmdCaptureEdit: CommandCaptureEdit(); break;
    case CmdScriptStart:
        SetScriptCommandRunner(ExecCommand);
        if (ScriptCheck())
            RunScript(p);
        break;
    case CmdScriptWaitMatched:
        if (ScriptRunning)
            ScriptStep(ScriptEvent::Matched);
        break;
    case CmdScriptTimeout:
        if (ScriptRunning)
            ScriptStep(ScriptEvent::Timeout);
        break;
    case CmdScriptTick:
        if (ScriptRunning)
            ScriptStep(ScriptEvent::Tick);
        break;
    case CmdScriptStop:
        if (ScriptRunning) {
            ScriptStep(ScriptEvent::Stop);
            Refresh();
            StatusPopup(LoadMsg(kMsgScriptStopped), 0);
        }
        break;
    case CmdBrowse: CommandBrowse(); break;
    case CmdShowReadme: CommandShowReadme(); break;
    case CmdOptionsSaveAs: SaveOptionsAs(); break;
    case CmdOptionsLoad: LoadOptions(p); break;
    case CmdOptionsReset: ResetOptions(); break;
    case CmdSerialReport: {
        std::string report = SerialReportText();
        if (!report.empty())
            TermWrite(report.c_str(), static_cast<int>(report.size()));
        break;
    }
    case CmdNotImplemented1:
    case CmdNotImplemented2: MsgInfo(LoadMsg(9131)); break;
    case CmdSendBreak: PortSendBreak(); break;
    case CmdReopenLine: PortReopen(false); break;
    case CmdEditor: {
        if (!TheDesktop().RunProgram(EditorRun(Opt.EditorProgram, "", "Editor"), true))
            StatusPopup("Can't start the editor", 0);
        break;
    }
    case CmdShell: RunShell(false); break;
    case CmdTransferShell: RunShell(true); break;
    case CmdLockMacros:
        Opt.MacrosLocked = 1;
        StatusPopup(LoadMsg(9335), 0);
        break;
    case CmdUnlockMacros:
        if (CheckPassword()) {
            StatusPopup("F-Keys now unlocked", 0);
            Opt.MacrosLocked = 0;
        }
        break;
    case CmdClipMark: MsgInfo("See Help, Overview, Screen Elements, Main Window for a description."); break;
    case CmdClipSend:
    case CmdClipSendNoCr:
    case CmdClipSendQuoted: ClipSend(cmd); break;
    case CmdClipEdit: ClipEdit(); break;
    case CmdClipPrint: ClipPrint(); break;
    case CmdHelpTopics: TheDesktop().ShowHelpPanel(10705); break;
    case CmdHelpKeys: TheDesktop().ShowHelpPanel(10600); break;
    case CmdHelpScript: TheDesktop().ShowHelpPanel(10400); break;
    case CmdHelpProblems: TheDesktop().ShowHelpPanel(10810); break;
    case CmdHelpLesser: TheDesktop().ShowHelpPanel(10820); break;
    case CmdHelpIntro: TheDesktop().ShowHelpPanel(10700); break;
    case CmdClearScreen:
        ClearScreen();
        break;
    case CmdSettings:
    case CmdJumpSerial:
    case CmdJumpTerminal:
    case CmdJumpModem:
    case CmdJumpTransfer:
    case CmdJumpEmulation:
    case CmdJumpPath:
    case CmdJumpSafety:
    case CmdJumpMacros:
    case CmdJumpTiming:
    case CmdJumpWindow:
    case CmdJumpCapture: Settings(cmd); break;
    case CmdTimerReset:
        TimerReset();
        Refresh();
        break;
    case CmdTimerStop:
        TimerStop();
        Refresh();
        break;
    case CmdTimerGo:
        TimerGo();
        Refresh();
        break;
    case CmdTimerSet: CommandTimerSet(); break;
    case CmdAsciiSend: CommandAsciiSend(p); break;
    case CmdUpload: if (CommandAvailable(cmd)) CommandUpload(); break;
    case CmdDownload: if (CommandAvailable(cmd)) CommandDownload(); break;
    case CmdAutoUpload: if (CommandAvailable(cmd)) CommandAutoUpload(); break;
    case CmdAutoDownload: if (CommandAvailable(cmd)) CommandAutoDownload(); break;
    case CmdPlugs: if (CommandAvailable(cmd)) PipDialog(); break;
    case CmdChatField: ChatFieldCommand(arg); break;
    case CmdPhoneBook: CommandPhoneBook(); break;
    case CmdDial: CommandDial(); break;
    case CmdXDial: CommandXDial(p); break;
    case CmdRedial: CommandRedial(); break;
    case CmdHangup: CommandHangup(); break;
    case CmdModemInit: CommandModemInit(); break;
    case CmdCallNext: CommandCallNext(); break;
    case CmdQuickEntry: CommandQuickEntry(p); break;
    case CmdExit: return Exit();
    default: break;
    }
    return 0;
}

namespace {
// The deciding values UpdateMenus last applied; -1 = not applied yet.
int lastScript = -1;
int lastCarrier = -1, lastLocked = -1, lastCaptureEmpty = -1, lastLog = -1, lastClip = -1, lastTimer = -1;
int lastDial = -1;
} // namespace

void ResetMenuStates()
{
    lastScript = -1;
    lastCarrier = lastLocked = lastCaptureEmpty = lastLog = lastClip = lastTimer = -1;
    lastDial = -1;
}

void UpdateMenus()
{
    // Each group is applied again only when its deciding value changed.
    Desktop& d = TheDesktop();

    if (ScriptRunning != lastScript) {
        lastScript = ScriptRunning;
        d.SetMenuItem(CmdScriptStart, !ScriptRunning);
        d.SetMenuItem(CmdScriptStop, ScriptRunning != 0);
    }
    int carrierAllows = !Opt.ValidCd || CarrierPresent();
    if (carrierAllows != lastCarrier) {
        lastCarrier = carrierAllows;
        for (int id : {CmdHangup, CmdUpload, CmdDownload, CmdAsciiSend})
            d.SetMenuItem(id, carrierAllows && CommandAvailable(id));
    }
    int dial = (Opt.ValidCd && CarrierPresent() ? 1 : 0) | (Dialing.NumberDialled ? 2 : 0) | (Opt.ValidCd ? 4 : 0);
    if (dial != lastDial) {
        lastDial = dial;
        UpdateDialMenus(CommandAvailable);
    }
    int timerRunning = ConnectionTimer.Running;
    if (timerRunning != lastTimer) {
        lastTimer = timerRunning;
        d.SetMenuItem(CmdTimerGo, !timerRunning);
        d.SetMenuItem(CmdTimerStop, timerRunning);
    }
    int locked = Opt.MacrosLocked != 0;
    if (locked != lastLocked) {
        lastLocked = locked;
        d.SetMenuItem(CmdLockMacros, !locked);
        d.SetMenuItem(CmdUnlockMacros, locked);
    }
    int captureEmpty = CaptureEmpty();
    if (captureEmpty != lastCaptureEmpty) {
        lastCaptureEmpty = captureEmpty;
        for (int id : {CmdCaptureClear, CmdCapturePrint, CmdBrowse})
            d.SetMenuItem(id, !captureEmpty && CommandAvailable(id));
    }
    if (Opt.LogState != lastLog) {
        lastLog = Opt.LogState;
        d.SetMenuItem(CmdLogOpen, Opt.LogState != 2);
        d.SetMenuItem(CmdLogClose, Opt.LogState != 0);
    }
    int clip = d.ClipboardHasText();
    if (clip != lastClip) {
        lastClip = clip;
        for (int id = CmdClipSend; id <= CmdClipPrint; ++id)
            d.SetMenuItem(id, clip && CommandAvailable(id));
    }
}

void Refresh()
{
    // The desktop redraws the status line and brings the menus up to date.
    TheDesktop().Refresh();
}

void ApplyWindowOptions()
{
    static int lastCaptureSizeK = -1, lastEmulation = -1, lastHexDump = -1;
    if (Opt.CaptureSizeK != lastCaptureSizeK) {
        CaptureResize();
        lastCaptureSizeK = Opt.CaptureSizeK;
    }
    if (Opt.Emulation != lastEmulation) {
        if (lastEmulation != -1)
            TermReset();
        lastEmulation = Opt.Emulation;
    }
    if (Opt.HexDump != lastHexDump) {
        if (lastHexDump != -1)
            HexDumpWrite(nullptr, -2);   // restarts the dump line after CR LF LF
        lastHexDump = Opt.HexDump;
    }
    TheDesktop().ApplyStripOptions();
}

} // namespace yax
