// The command dispatcher and the main thread's private messages. Menu items,
// accelerator keys, toolbar and status-line buttons, scripts and internal events all
// reach the program as numbered commands run by ExecCommand on the main thread.
#pragma once

#include <optional>
#include <string>

namespace yax {

// Private messages of the main window.
constexpr int WM_RECEIVE = 0x1000;
constexpr int WM_TYPED = 0x1002;
constexpr int WM_FKEY = 0x1003;
constexpr int WM_VKEY = 0x1004;
constexpr int WM_ALTKEY = 0x1005;
constexpr int WM_RAWKEY = 0x1007;
constexpr int WM_SECOND = 0x1009;
constexpr int WM_FIFTH = 0x100a;
constexpr int WM_SCRIPTTIMER = 0x100b;
constexpr int WM_THREADREQ = 0x100c;
constexpr int WM_POPUPTIME = 0x100d;
constexpr int WM_POSTCMD = 0x100e;

// Command numbers.
enum Command : int {
    CmdFlushReceived = 8010,
    CmdSendTypedByte = 8011,
    CmdFifth = 8012,
    CmdSecond = 8013,
    CmdLogOpen = 8014,
    CmdLogClose = 8015,
    CmdLogToggle = 8016,
    CmdLogSetName = 8017,
    CmdCaptureClear = 8018,
    CmdCaptureClearQuiet = 8019,
    CmdLogDefaultName = 8020,
    CmdCaptureLoad = 8021,
    CmdCapturePrint = 8022,
    CmdCaptureEdit = 8023,
    CmdOptionsSaveAs = 8026,
    CmdOptionsLoad = 8027,
    CmdOptionsReset = 8028,
    CmdSerialReport = 8031,
    CmdNotImplemented1 = 8032,
    CmdNotImplemented2 = 8033,
    CmdTimerReset = 8036,
    CmdTimerStop = 8038,
    CmdTimerGo = 8039,
    CmdScriptStart = 8044,
    CmdScriptWaitMatched = 8045,
    CmdScriptTimeout = 8046,
    CmdScriptStop = 8047,
    CmdScriptTick = 8048,
    CmdSendBreak = 8049,
    CmdEditor = 8050,
    CmdAsciiSend = 8051,
    CmdDownload = 8074,
    CmdAutoDownload = 8075,
    CmdUpload = 8077,
    CmdAutoUpload = 8078,
    CmdTimerSet = 8085,
    CmdLockMacros = 8087,
    CmdUnlockMacros = 8088,
    CmdCallNext = 8089,
    CmdBrowse = 8092,
    CmdShell = 8093,
    CmdPlugs = 8094,
    CmdTransferShell = 8095,
    CmdSettings = 8100,
    CmdJumpSerial = 8101,
    CmdJumpTerminal = 8102,
    CmdJumpModem = 8103,
    CmdJumpTransfer = 8104,
    CmdJumpEmulation = 8105,
    CmdJumpPath = 8106,
    CmdJumpSafety = 8107,
    CmdJumpMacros = 8108,
    CmdJumpTiming = 8109,
    CmdJumpWindow = 8110,
    CmdJumpCapture = 8111,
    CmdHelpLesser = 8118,
    CmdHelpProblems = 8119,
    CmdHelpContents = 8120,
    CmdHelpOverview = 8121,
    CmdHelpUsing = 8122,
    CmdHelpKeys = 8123,
    CmdAbout = 8124,
    CmdHelpIntro = 8125,
    CmdHelpTopics = 8126,
    CmdHelpScript = 8127,
    CmdShowReadme = 8129,
    CmdClipMark = 8130,
    CmdClipSend = 8131,
    CmdClipSendNoCr = 8132,
    CmdClipSendQuoted = 8133,
    CmdClipEdit = 8134,
    CmdClipPrint = 8135,
    CmdPhoneBook = 8140,
    CmdDial = 8141,
    CmdXDial = 8142,
    CmdRedial = 8148,
    CmdHangup = 8149,
    CmdChatField = 8150,
    CmdClearScreen = 8151,
    CmdModemInit = 8152,
    CmdReopenLine = 8153,
    CmdExit = 8198,
    CmdQuickEntry = 8200,
};

// Runs a command. ptr is the pointer argument (a file name, a number as text), nothing
// for none. Returns 1 only for the exit command when it goes ahead: the caller then ends
// the message loop.
int ExecCommand(int cmd, int arg = 0, const std::optional<std::string>& ptr = std::nullopt);

// Queues a command to the main thread; it runs later, in the order posted.
void PostCommand(int cmd, int arg = 0, std::optional<std::string> ptr = std::nullopt);

// Posts a menu command as the accelerator would, only when its menu item exists and is
// enabled. Returns whether it was posted.
bool PostMenuCommand(int cmd);

// The save of changed options at the end of the program (when SaveOnExit is set).
// Returns whether the program may end: true when saved or nothing to save; when the
// save failed, ask asks the user, and without ask (a termination signal) the loss is
// accepted. Exit and the termination path both come here.
bool SaveOptionsAtExit(bool ask);

// Whether this build of the program performs the command. Menu items of commands it
// does not perform yet are shown disabled.
bool CommandAvailable(int cmd);

// The private messages and help commands; every other number runs as a command.
// Returns the window procedure's result for the message.
int HandleAppMessage(int msg, int mp1 = 0, int mp2 = 0);

// A timer of the main client fired: 1 receive poll, 2 every 200 ms, 3 every second,
// 4 the one-shot script timer.
void TimerTick(int id);
// The 200-ms and one-second ticks run only while they have work: the desktop calls this
// whenever its event loop is about to wait, and it starts or stops them (timer 2 while
// a script, a transfer or a lit RD/SD lamp needs it; timer 3, one shot to the next full
// second, while the clock is shown, the connection timer runs, a line with modem
// lines is watched for its carrier, a lost line waits to come back, or a script or a
// transfer runs). Nothing wakes the program while nothing happens. With fresh (the
// session starts on a new desktop) both are taken to be stopped; before that, and after
// StopTicks, nothing is armed.
void ArmTicks(bool fresh = false);
void StopTicks();
// The desktop's event loop is about to wait: once the session's ticks run, the menu
// states follow what changed and the ticks are armed as needed. Returns whether they run.
bool ProgramIdle();

// The receive-poll state (10 ms while data flows, 200 ms when idle).
extern int PollIdleCount;
extern int PollRate;
void SetPollRate(int ms);
// A keystroke resets the idle count and switches to the fast poll.
void KeyActivity();

// Menu states, the status line and changed window options. UpdateMenus applies a group
// of menu states only when its deciding value changed; ResetMenuStates makes the next
// call apply every group (a new menu bar).
void UpdateMenus();
void ResetMenuStates();
void Refresh();
void ApplyWindowOptions();

} // namespace yax
