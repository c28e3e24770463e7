// The script interpreter and the actions of its keywords.
#include "script/Script.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "capture/Capture.h"
#include "capture/Logfile.h"
#include "options/Options.h"
#include "phone/dial/Dialing.h"
#include "phone/timer/ConnTimer.h"
#include "resources/StringIds.h"
#include "script/ScriptCommands.h"
#include "script/ScriptText.h"
#include "script/ScriptVariables.h"
#include "serial/Port.h"
#include "serial/modem/ModemControl.h"
#include "terminal/LineTail.h"
#include "terminal/ProgramTerminal.h"
#include "terminal/ReceiveDispatch.h"
#include "terminal/WaitWindow.h"
#include "transfer/TransferDriver.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace yax {

// 1 from a successful RunScript until EndTop; CheckResponses does nothing while it is 0.
int ScriptRunning = 0;
// Set by the debug keyword and reset to 0 by each Start event: above 0, Trace shows each statement
// in reverse video on screen, and any nonzero value also copies it into the capture buffer.
int32_t DebugLevel = 0;

namespace {

// Run executes at most one statement more than its budget before yielding: with 100, statements
// run while the count goes 100, 99, down to 0, so 101. Lines skipped as comments or labels are not
// counted. Tick events get the smaller budget.
constexpr int kBudget = 100;
constexpr int kTickBudget = 33;
// Nesting limit of call within one script; each script level keeps its own call stack.
constexpr int kMaxCalls = 10;
// Extern refuses when the current Depth plus one reaches 16; the top script has Depth 0, so at
// most 16 levels run nested.
constexpr int kMaxExternDepth = 16;
// Number of respond slots; a pattern or reply of kResponseMax characters or more, counted before
// caret decoding, is refused.
constexpr int kResponses = 32;
constexpr std::size_t kResponseMax = 80;
// Largest second count whose millisecond value still fits an int, so a bounded count times 1000
// cannot overflow when handed to ScriptTimer.
constexpr int32_t kMaxSeconds = INT_MAX / 1000;
constexpr int kMaxBeeps = 100;
// Command numbers handed to the command runner set with SetScriptCommandRunner, and posted to the
// desktop to start a script later.
constexpr int kCmdLogOpen = 8014, kCmdLogClose = 8015, kCmdClearQuiet = 8019, kCmdLoadOptions = 8027,
              kCmdTimerReset = 8036, kCmdExit = 8198, kCmdScriptStart = 8044;

// One loaded script. Extern scripts form a chain: each level owns its Child and Parent points
// back, while top owns the outermost. Variables, the open file, the call stack and the comparison
// state belong to each level. The reading position is the global cursor, saved into the parent's
// Resume while a child runs.
struct Context {
    Context* Parent = nullptr;
    std::unique_ptr<Context> Child;
    VariableStore Vars;
    int File = 0;
    bool FileAfterCr = false;
    std::string Text;
    std::vector<std::size_t> Calls;
    std::size_t Resume = 0;
    char Meta = '%';
    char Quote = '\'';
    // Break is set to -1 when a wait times out and cleared when the next wait starts; Timeout is
    // in seconds; Current is the index of the last keyword run, -1 before any; Compare and
    // Contains hold the last compa or compn result; Exact is -1 for on, 0 for off; MaxScan bounds
    // the expansion passes per statement.
    int32_t LastCc = 0, Break = 0, Timeout = 30, Current = -1, Compare = 0, Contains = 0, Exact = -1,
            MaxScan = 10;
    int Depth = 0;
    // Destroying a level, whether through EndCurrent, EndTop or RunScript replacing top, closes
    // the file it left open.
    ~Context()
    {
        if (File)
            FileClose(File);
    }
};

// While a script runs, a received line that ends with Pattern makes CheckResponses send Reply to
// the port.
struct Response {
    std::string Pattern;
    std::string Reply;
};

// top owns every level; cur is the innermost running one and null when no script runs; cursor is
// the reading offset in cur->Text.
std::unique_ptr<Context> top;
Context* cur = nullptr;
std::size_t cursor = 0;
// True while Run executes statements. A dialog's nested loop may call back into ScriptStep or
// RunScript meanwhile, and both then defer their work instead of running statements re-entrantly.
bool busy = false;
// A Stop that came while a statement ran (from a dialog's nested loop): carried out
// when the statement is done, so no context goes away under it.
bool stopPending = false;
// What ScriptError prints: the statement as read and as expanded.
std::string statementBuffer, sourceBuffer;
std::array<Response, kResponses> responses;
ScriptCommandRunner runner = nullptr;

// Done goes on with the next statement; Waiting stops Run until a timer or match event calls
// ScriptStep; Ended ends the current level.
enum class Outcome { Done, Waiting, Ended };

// The result of a keyword lives in the line tail, which is what %lastline% reads through LastLine;
// text beyond LineTail::kMax is cut.
void SetResult(const std::string& text)
{
    if (LineTail* tail = TheLineTail())
        tail->Set(text.data(), static_cast<int>(std::min<std::size_t>(text.size(), LineTail::kMax)));
}

std::string LastLine()
{
    LineTail* tail = TheLineTail();
    return tail ? std::string(tail->Text(), static_cast<std::size_t>(tail->Length())) : std::string();
}

// The system values that expansion may substitute; the call depth is that of the current level
// only.
SystemValues Sys()
{
    return {cur->Meta, cur->LastCc, static_cast<int32_t>(cur->Calls.size()), LastLine};
}

// Gives 0 when no runner is set, which for EndYax means the program does not quit.
int RunCommand(int cmd, const std::optional<std::string>& ptr = std::nullopt)
{
    return runner ? runner(cmd, 0, ptr) : 0;
}

// Output goes to the terminal screen, not to the port.
void Write(const std::string& text)
{
    TermWrite(text.c_str(), static_cast<int>(text.size()));
}

// Seconds for a timer, bounded: what does not fit is cut and said.
int32_t BoundedSeconds(int32_t n)
{
    if (n > kMaxSeconds) {
        ScriptError("Time too long, cut to " + std::to_string(kMaxSeconds) + " seconds");
        return kMaxSeconds;
    }
    if (n < 0) {
        ScriptError("Negative time, taken as 0");
        return 0;
    }
    return n;
}

// Reads the whole file in 4096-byte pieces; a read error ends reading as end of file would. On an
// open failure it shows a popup and returns null, and callers add their own error. A new level's
// Depth is one more than its parent's.
std::unique_ptr<Context> LoadScript(Context* parent, const std::string& path)
{
    int h = FileOpen(path, kOpenRead);
    if (!h) {
        StatusPopup(LoadMsg(kMsgCantOpenScriptFile), 0);
        return nullptr;
    }
    std::string bytes;
    char buf[4096];
    for (;;) {
        int got = FileRead(h, buf, sizeof buf);
        if (got <= 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(got));
    }
    FileClose(h);
    auto ctx = std::make_unique<Context>();
    ctx->Parent = parent;
    ctx->Depth = parent ? parent->Depth + 1 : 0;
    ctx->Text = PrepareScriptText(std::move(bytes));
    return ctx;
}

// Clears WaitLength so no wait can match, cancels the timer and empties the line tail; resetting
// top destroys every level and closes their files. busy is cleared here, so Run may return right
// after the last level ends.
void EndTop()
{
    ScriptRunning = 0;
    WaitLength = 0;
    top.reset();
    cur = nullptr;
    ScriptTimer(0);
    if (LineTail* tail = TheLineTail())
        tail->Clear();
    busy = false;
    TheDesktop().Refresh();
}

// Ends the current script; true when a caller goes on.
bool EndCurrent()
{
    if (cur && cur->Parent) {
        Context* parent = cur->Parent;
        cursor = parent->Resume;
        parent->Child.reset();
        cur = parent;
        return true;
    }
    EndTop();
    return false;
}

std::string TrimLeft(const std::string& s)
{
    std::size_t i = s.find_first_not_of(" \t");
    return i == std::string::npos ? std::string() : s.substr(i);
}

// Empty lines, comments starting with # or //, and label lines starting with : are skipped. Run
// checks this both before and after expansion, since expansion can yield such a text.
bool NotExecuted(const std::string& s)
{
    return s.empty() || s[0] == '#' || s[0] == ':' || s.rfind("//", 0) == 0;
}

void Trace(const std::string& statement)
{
    if (DebugLevel > 0) {
        std::string shown = "\r\n\x1b[7m" + statement + "\x1b[0m\r\n";
        conputs(shown.c_str(), static_cast<int>(shown.size()));
    }
    if (DebugLevel != 0) {
        std::string line = ">> " + statement + "\r\n";
        CaptureAppend(line.c_str(), static_cast<int>(line.size()));
    }
}

// The variable an argument names that must exist; reports when it does not.
ScriptVariable* Existing(const std::string& name)
{
    ScriptVariable* v = cur->Vars.Find(name, cur->Meta, LookupMode::Existing);
    if (!v)
        ScriptError(std::string(LoadMsg(kMsgMetaNotFound)) + ": " + name);
    return v;
}

// Cuts the text to kValueMax characters and makes the variable a text variable.
void StoreText(ScriptVariable& v, std::string text)
{
    if (text.size() > kValueMax)
        text.resize(kValueMax);
    v.Kind = 'a';
    v.Text = std::move(text);
}

// Steps a text counter over 0 to 9, then A to Z, then back to 0, from the right. It moves on to
// the next character leftward only when the new one is 'A' going up or '9' going down. Up turns
// "19" into "2A" and "1Z" into "10"; down turns "2A" back into "19".
void CounterStep(std::string& s, bool up)
{
    for (std::size_t i = s.size(); i-- > 0;) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (up) {
            c = static_cast<unsigned char>(c + 1);
            if (c > 'Z')
                c = '0';
            if (c == ':')
                c = 'A';
            s[i] = static_cast<char>(c);
            if (c != 'A')
                return;
        } else {
            c = static_cast<unsigned char>(c - 1);
            if (c < '0')
                c = 'Z';
            if (c == '@')
                c = '9';
            s[i] = static_cast<char>(c);
            if (c != '9')
                return;
        }
    }
}

// The reading position after the line of the label, or nothing.
std::optional<std::size_t> FindLabel(const std::string& text, const std::string& name)
{
    for (std::size_t p = text.find(':'); p != std::string::npos; p = text.find(':', p + 1)) {
        std::size_t k = p + 1;
        while (k < text.size() && (text[k] == ' ' || text[k] == '\t'))
            ++k;
        std::string_view word = VariableStore::NameAt(std::string_view(text).substr(k));
        if (!word.empty() && word == name) {
            std::size_t eol = text.find('\n', k);
            return eol == std::string::npos ? text.size() : eol + 1;
        }
    }
    return std::nullopt;
}

// $SHELL when it is set and not empty, /bin/sh otherwise.
std::string ShellProgram()
{
    const char* shell = std::getenv("SHELL");
    return shell && *shell ? shell : "/bin/sh";
}

// Arms a wait. The caret-decoded text, cut to kWaitStringSize - 1, goes into the shared
// WaitString; WaitLength tells the receive side how much to match (1 for waitline), and WaitSerial
// marks a new wait. The timer runs Timeout seconds, or 200 ms when Timeout is 0, and its expiry
// sets Break while a match does not.
Outcome Wait(std::string text, bool hasArg, bool line)
{
    DecodeCaret(text);
    if (text.size() > kWaitStringSize - 1)
        text.resize(kWaitStringSize - 1);
    std::memset(WaitString, 0, sizeof WaitString);
    std::memcpy(WaitString, text.data(), text.size());
    if (!hasArg)
        WaitString[1] = 0;
    if (line)
        WaitString[1] = '\r';
    WaitLength = line ? 1 : static_cast<int>(std::strlen(WaitString));
    ++WaitSerial;
    int32_t t = cur->Timeout;
    ScriptTimer(t > 0 ? t * 1000 : 200);
    cur->Break = 0;
    return Outcome::Waiting;
}

// A pattern replaces any slot holding the same decoded pattern; an empty reply or pattern then
// only removes it. Lengths are checked before decoding, and with all kResponses slots in use the
// new pair is refused with the same error as a too long one.
void SetResponse(const std::string& pattern, const std::string& reply)
{
    if (pattern.size() >= kResponseMax || reply.size() >= kResponseMax) {
        ScriptError(LoadMsg(kMsgResponseTooLong));
        return;
    }
    std::string p = pattern, r = reply;
    DecodeCaret(p);
    DecodeCaret(r);
    for (Response& slot : responses)
        if (!slot.Pattern.empty() && slot.Pattern == p)
            slot = Response{};
    if (reply.empty() || p.empty())
        return;
    for (Response& slot : responses)
        if (slot.Pattern.empty()) {
            slot = Response{p, r};
            return;
        }
    ScriptError(LoadMsg(kMsgResponseTooLong));
}

// The receive path asks CheckResponses only where a pattern may end: within a pattern's
// length of one of their first bytes.
void UpdateResponseWatch()
{
    ReceiveDispatch* receive = TheReceiveDispatch();
    if (!receive)
        return;
    HookWatch watch{false, {}, 0};
    for (const Response& slot : responses) {
        if (slot.Pattern.empty())
            continue;
        watch.First[static_cast<uint8_t>(slot.Pattern[0])] = true;
        watch.Span = std::max(watch.Span, static_cast<int>(slot.Pattern.size()));
    }
    receive->SetWatch(HookOwner::Responses, watch);
}

void Respond(const std::string& pattern, const std::string& reply)
{
    SetResponse(pattern, reply);
    UpdateResponseWatch();
}

// Syntax is setA name text [from [count]]. A from of |KEY takes the text after the first KEY up to
// the next |, or nothing when KEY is absent: with |BOX=x|TEL=123|W1=y and |TEL= the result is 123.
// +n starts at the nth character, counting from 1: abcdef with +3 gives cdef, and a count of 2
// then gives cd. -n keeps the last n characters: -2 gives ef.
void SetA(const std::vector<std::string>& a, const std::vector<int32_t>& n)
{
    ScriptVariable* v = cur->Vars.Find(a[0], cur->Meta, LookupMode::Create);
    if (!v) {
        ScriptError(std::string(LoadMsg(kMsgMetaNotFound)) + ": " + a[0]);
        return;
    }
    std::string source = a[1];
    std::size_t length = source.size();
    if (a.size() >= 3 && !a[2].empty()) {
        const std::string& from = a[2];
        if (from[0] == '|') {
            std::string key = from.substr(1);
            std::size_t at = source.find(key);
            if (at == std::string::npos) {
                source.clear();
            } else {
                source = source.substr(at + key.size());
            }
            std::size_t bar = source.find('|');
            length = bar == std::string::npos ? source.size() : bar;
        } else if (from[0] == '+' && n[2] > 0) {
            source = static_cast<std::size_t>(n[2]) <= source.size() ? source.substr(static_cast<std::size_t>(n[2]) - 1)
                                                                    : std::string();
            length = source.size();
        } else if (from[0] == '-' && n[2] < 0) {
            std::size_t keep = static_cast<std::size_t>(-static_cast<int64_t>(n[2]));
            if (keep < source.size())
                source = source.substr(source.size() - keep);
            length = source.size();
        }
    }
    if (a.size() == 4)
        length = std::min<std::size_t>(length, static_cast<std::size_t>(std::max<int32_t>(n[3], 0)));
    StoreText(*v, source.substr(0, std::min(length, source.size())));
}

// On a text variable, inc and dec step the counter and add appends the second argument; other
// operations do nothing there. Numbers are worked in 64 bits and wrapped to 32, so 2147483647 plus
// 1 gives -2147483648; division or modulo by zero gives 0.
void Arithmetic(ScriptAction act, const std::vector<std::string>& a, const std::vector<int32_t>& n)
{
    ScriptVariable* v = Existing(a[0]);
    if (!v)
        return;
    if (v->Kind == 'a') {
        if (act == ScriptAction::Inc || act == ScriptAction::Dec)
            CounterStep(v->Text, act == ScriptAction::Inc);
        else if (act == ScriptAction::Add)
            StoreText(*v, v->Text + a[1]);
        return;
    }
    if (v->Kind != 'n')
        return;
    int64_t x = v->Number, y = a.size() > 1 ? n[1] : 0;
    switch (act) {
    case ScriptAction::Inc: x += 1; break;
    case ScriptAction::Dec: x -= 1; break;
    case ScriptAction::Add: x += y; break;
    case ScriptAction::Sub: x -= y; break;
    case ScriptAction::Mul: x *= y; break;
    case ScriptAction::Div: x = y == 0 ? 0 : x / y; break;
    case ScriptAction::Mod: x = y == 0 ? 0 : x % y; break;
    default: break;
    }
    v->Number = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(x)));
}

// Works on text variables only; trimming removes blanks and tabs, and case changes touch ASCII
// letters only.
void StringOp(ScriptAction act, const std::string& name)
{
    ScriptVariable* v = Existing(name);
    if (!v || v->Kind != 'a')
        return;
    std::string& t = v->Text;
    switch (act) {
    case ScriptAction::LTrim: t.erase(0, std::min(t.find_first_not_of(" \t"), t.size())); break;
    // When the text is all blanks, npos + 1 wraps to 0 and the whole text is erased.
    case ScriptAction::RTrim: t.erase(t.find_last_not_of(" \t") + 1); break;
    case ScriptAction::Upper:
        for (char& c : t)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
        break;
    case ScriptAction::Lower:
        for (char& c : t)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        break;
    default: break;
    }
}

// With exact on, the shorter text counts as padded with NUL, so ab against abc gives a negative
// Compare, the byte difference. With exact off, only the common prefix is compared, so they are
// equal, and Compare is -1, 0 or 1. Contains tells whether b occurs in a; an empty b always does.
void CompA(const std::string& a, const std::string& b)
{
    if (cur->Exact) {
        int r = 0;
        std::size_t n = std::max(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            int x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
            int y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
            if (x != y) {
                r = x - y;
                break;
            }
        }
        cur->Compare = r;
    } else {
        std::size_t n = std::min(a.size(), b.size());
        int r = std::memcmp(a.data(), b.data(), n);
        cur->Compare = r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    cur->Contains = a.find(b) != std::string::npos ? 1 : 0;
}

// Break tests the last wait's timeout, the others the last compa or compn; a result keeps its
// value until the next compare.
bool ConditionHolds(ScriptAction act)
{
    switch (act) {
    case ScriptAction::IfBrk: return cur->Break != 0;
    case ScriptAction::IfNBrk: return cur->Break == 0;
    case ScriptAction::IfLow: return cur->Compare < 0;
    case ScriptAction::IfEqu: return cur->Compare == 0;
    case ScriptAction::IfHigh: return cur->Compare > 0;
    case ScriptAction::IfNLow: return cur->Compare >= 0;
    case ScriptAction::IfNEqu: return cur->Compare != 0;
    case ScriptAction::IfNHigh: return cur->Compare <= 0;
    case ScriptAction::IfIn: return cur->Contains == 1;
    case ScriptAction::IfNIn: return cur->Contains == 0;
    default: return false;
    }
}

bool IsConditional(ScriptAction act)
{
    switch (act) {
    case ScriptAction::IfBrk:
    case ScriptAction::IfNBrk:
    case ScriptAction::IfLow:
    case ScriptAction::IfEqu:
    case ScriptAction::IfHigh:
    case ScriptAction::IfNLow:
    case ScriptAction::IfNEqu:
    case ScriptAction::IfNHigh:
    case ScriptAction::IfIn:
    case ScriptAction::IfNIn: return true;
    default: return false;
    }
}

// Reads a byte at a time; CR, LF or CR LF end a line, and the LF after a CR is skipped at the
// start of the next call through FileAfterCr. Characters past LineTail::kMax are dropped. ##EOF##
// comes only at end of file with nothing read, so an empty line within the file still gives an
// empty result.
void GetFileLine()
{
    std::string line;
    char c;
    for (;;) {
        if (FileRead(cur->File, &c, 1) != 1) {
            // A last line without a line end is still a line.
            SetResult(line.empty() ? "##EOF##" : line);
            cur->FileAfterCr = false;
            return;
        }
        if (c == '\n' && cur->FileAfterCr) {
            cur->FileAfterCr = false;
            continue;
        }
        cur->FileAfterCr = c == '\r';
        if (c == '\r' || c == '\n')
            break;
        if (line.size() < LineTail::kMax)
            line += c;
    }
    SetResult(line);
}

// The child starts at its first statement with its own variables, and %lastline% carries its
// parameter, the second argument or NULL. Done lets Run go straight on inside the child.
Outcome Extern(const std::vector<std::string>& a)
{
    if (cur->Depth + 1 >= kMaxExternDepth) {
        ScriptError(LoadMsg(kMsgCantStartExternalScript));
        return Outcome::Done;
    }
    std::unique_ptr<Context> child = LoadScript(cur, a[0]);
    if (!child) {
        ScriptError(LoadMsg(kMsgCantStartExternalScript));
        return Outcome::Done;
    }
    SetResult(a.size() > 1 ? a[1] : "NULL");
    cur->Resume = cursor;
    cur->Child = std::move(child);
    cur = cur->Child.get();
    cursor = 0;
    return Outcome::Done;
}

Outcome Act(ScriptAction act, const std::vector<std::string>& a, const std::vector<int32_t>& n)
{
    const std::size_t argc = a.size();
    switch (act) {
    case ScriptAction::Delay: {
        // No argument or 0 seconds waits 500 ms; a delay ends by the timer and, unlike a wait, its
        // timeout sets no Break.
        int32_t s = argc > 0 ? BoundedSeconds(n[0]) : 0;
        ScriptTimer(s > 0 ? s * 1000 : 500);
        return Outcome::Waiting;
    }
    case ScriptAction::Wait: return Wait(argc > 0 ? a[0] : "\r", argc > 0, false);
    case ScriptAction::WaitLine: return Wait("\r", true, true);
    // The bounded seconds apply to later waits; 0 makes them last 200 ms.
    case ScriptAction::Timeout: cur->Timeout = BoundedSeconds(n[0]); break;
    case ScriptAction::Respond: Respond(a[0], a[1]); break;
    case ScriptAction::Send: {
        std::string t = a[0];
        std::size_t len = DecodeCaret(t);
        PortWrite(t.data(), static_cast<int>(len));
        break;
    }
    case ScriptAction::SendBrk: PortSendBreak(); break;
    case ScriptAction::SendKey: {
        // Numbers 1 to 20 pick Opt.Macros[n - 1]; the macro text is caret-decoded and sent up to
        // its first NUL.
        if (n[0] < 1 || n[0] > 20) {
            ScriptError("Invalid F-Key-Number");
            break;
        }
        if (Opt.MacrosLocked) {
            ScriptError(LoadMsg(9335));
            break;
        }
        const char* m = Opt.Macros[n[0] - 1];
        std::string t(m, strnlen(m, sizeof Opt.Macros[0]));
        DecodeCaret(t);
        PortWrite(t.data(), static_cast<int>(strnlen(t.data(), t.size())));
        break;
    }
    case ScriptAction::Write:
    case ScriptAction::WriteLn:
    case ScriptAction::Cls: {
        // cls goes through the same caret decoding, which turns its text into the escape sequences
        // that clear the screen and home the cursor.
        std::string t = act == ScriptAction::Cls ? std::string("^[[2J^[[H") : (argc > 0 ? a[0] : std::string());
        DecodeCaret(t);
        Write(t.substr(0, strnlen(t.data(), t.size())));
        if (act == ScriptAction::WriteLn)
            Write("\r\n");
        break;
    }
    case ScriptAction::Beep: {
        // A count outside 0 to 100 is clamped, and each bell is followed by a pause of 10 ticks.
        int count = argc > 0 ? std::clamp<int32_t>(n[0], 0, kMaxBeeps) : 1;
        for (int i = 0; i < count; ++i) {
            Bell();
            SleepTicks(10);
        }
        break;
    }
    case ScriptAction::Notify: StatusPopup(a[0], 0); break;
    case ScriptAction::Debug: DebugLevel = n[0]; break;
    case ScriptAction::SetA: SetA(a, n); break;
    case ScriptAction::SetN: {
        ScriptVariable* v = cur->Vars.Find(a[0], cur->Meta, LookupMode::Create);
        if (!v) {
            ScriptError(std::string(LoadMsg(kMsgMetaNotFound)) + ": " + a[0]);
            break;
        }
        v->Kind = 'n';
        v->Text.clear();
        v->Number = n[1];
        break;
    }
    case ScriptAction::Kill: cur->Vars.Kill(a[0]); break;
    case ScriptAction::Inc:
    case ScriptAction::Dec:
    case ScriptAction::Add:
    case ScriptAction::Sub:
    case ScriptAction::Mul:
    case ScriptAction::Div:
    case ScriptAction::Mod: Arithmetic(act, a, n); break;
    case ScriptAction::LTrim:
    case ScriptAction::RTrim:
    case ScriptAction::Upper:
    case ScriptAction::Lower: StringOp(act, a[0]); break;
    // An empty argument sets the character to NUL.
    case ScriptAction::Meta: cur->Meta = a[0].empty() ? '\0' : a[0][0]; break;
    case ScriptAction::Quote: cur->Quote = a[0].empty() ? '\0' : a[0][0]; break;
    // 0 turns expansion off, and Run then executes the statement as read.
    case ScriptAction::MaxScan: cur->MaxScan = std::clamp<int32_t>(n[0], 0, 1000); break;
    case ScriptAction::GetEnv: {
        const char* value = std::getenv(a[0].c_str());
        SetResult(value ? value : "##ERROR##");
        break;
    }
    case ScriptAction::CompA: CompA(a[0], a[2]); break;
    case ScriptAction::CompN: cur->Compare = n[0] < n[2] ? -1 : (n[0] > n[2] ? 1 : 0); break;
    case ScriptAction::Exact: {
        std::string w = a[0];
        for (char& c : w)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Only the first character or the whole word counts: 1, 10 and on mean on; 0 and off mean
        // off.
        if ((!w.empty() && w[0] == '1') || w == "on")
            cur->Exact = -1;
        else if ((!w.empty() && w[0] == '0') || w == "off")
            cur->Exact = 0;
        else
            ScriptError("Not 0/off or 1/on");
        break;
    }
    case ScriptAction::Goto:
    case ScriptAction::Call: {
        // call stores the cursor, which already points past the call statement, as the return
        // point before the label is checked; goto and call both continue at the line after the
        // label.
        std::optional<std::size_t> target = FindLabel(cur->Text, a[0]);
        if (act == ScriptAction::Call) {
            if (static_cast<int>(cur->Calls.size()) >= kMaxCalls) {
                ScriptError(LoadMsg(kMsgCallsNestedTooDeep));
                break;
            }
            cur->Calls.push_back(cursor);
        }
        if (!target)
            ScriptError(LoadMsg(kMsgLabelNotFound));
        else
            cursor = *target;
        break;
    }
    case ScriptAction::Return:
        if (cur->Calls.empty()) {
            ScriptError(LoadMsg(kMsgNoCallsPending));
        } else {
            cursor = cur->Calls.back();
            cur->Calls.pop_back();
        }
        break;
    case ScriptAction::Exit: return Outcome::Ended;
    case ScriptAction::Extern: return Extern(a);
    case ScriptAction::Control: break;
    case ScriptAction::Ask: {
        // Unattended, nobody is there to answer.
        if (Startup.Unattended) {
            SetResult("##CANCEL##");
            break;
        }
        auto answer = Prompt(argc > 0 ? a[0] : std::string(" "), "", false);
        SetResult(answer ? *answer : "##CANCEL##");
        break;
    }
    case ScriptAction::Request: {
        auto pressed = AskChoice(a[0], a[1], argc > 2 ? a[2] : "", argc > 3 ? a[3] : "");
        SetResult(pressed ? *pressed : "##CANCEL##");
        break;
    }
    // The result stays as it was when unattended, when the working directory cannot be read or
    // when the dialog is cancelled.
    case ScriptAction::GetFileName: {
        if (Startup.Unattended)
            break;
        char dir[4096];
        if (!::getcwd(dir, sizeof dir))
            break;
        if (auto chosen = FileOpenDialog(a[0], dir))
            SetResult(*chosen);
        break;
    }
    case ScriptAction::Shell: {
        // Unattended, no window may wait for a user.
        if (Startup.Unattended) {
            SetResult("##ERROR##");
            break;
        }
        // Runs the argument as $SHELL -c text; a false return from RunProgram gives ##ERROR##, and
        // otherwise the result is left alone.
        ProgramRun run{ShellProgram(), {"-c", a[0]}, a[0], true, -1};
        if (!TheDesktop().RunProgram(run, true))
            SetResult("##ERROR##");
        break;
    }
    // Any open file is closed first. The first letter of the mode, in either case, picks r for
    // read, w for replace and a for append; another letter opens nothing and gives ##ERROR##.
    case ScriptAction::OpenFile: {
        if (cur->File) {
            FileClose(cur->File);
            cur->File = 0;
        }
        char mode = a[1].empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(a[1][0])));
        int h = 0;
        if (mode == 'r')
            h = FileOpen(a[0], kOpenRead);
        else if (mode == 'w')
            h = FileOpen(a[0], kOpenReplace);
        else if (mode == 'a')
            h = FileOpen(a[0], kOpenAppend);
        cur->File = h;
        cur->FileAfterCr = false;
        SetResult(h ? "##OK##" : "##ERROR##");
        break;
    }
    case ScriptAction::GetFile:
    case ScriptAction::PutFile:
    case ScriptAction::CloseFile:
        if (!cur->File) {
            ScriptError(LoadMsg(kMsgFileNotOpen));
            break;
        }
        if (act == ScriptAction::GetFile) {
            GetFileLine();
        } else if (act == ScriptAction::PutFile) {
            // Each putfile writes one CR LF line; only a short write changes the result, to
            // ##ERROR##.
            std::string line = a[0] + "\r\n";
            if (FileWrite(cur->File, line.data(), static_cast<int>(line.size())) != static_cast<int>(line.size()))
                SetResult("##ERROR##");
        } else {
            FileClose(cur->File);
            cur->File = 0;
        }
        break;
    case ScriptAction::Dial:
        if (argc > 0) {
            std::string number = a[0];
            DecodeCaret(number);
            Dial(number.substr(0, strnlen(number.data(), number.size())));
        } else {
            DialAsk();
        }
        break;
    case ScriptAction::Redial: Redial(); break;
    case ScriptAction::Hangup: HangupLine(); break;
    case ScriptAction::Baud: PortSetParams(a[0].c_str()); break;
    case ScriptAction::Logging: RunCommand(n[0] != 0 ? kCmdLogOpen : kCmdLogClose); break;
    case ScriptAction::LogName: LogSetName(a[0]); break;
    case ScriptAction::ClrCapt: RunCommand(kCmdClearQuiet); break;
    case ScriptAction::LoadOpts:
        RunCommand(kCmdLoadOptions, argc > 0 ? std::optional<std::string>(a[0]) : std::nullopt);
        break;
    case ScriptAction::ResTimer: RunCommand(kCmdTimerReset); break;
    case ScriptAction::SetTimer:
        // Only the length and the two colons are checked, as in 12:34:56; the digits are not.
        if (a[0].size() != 8 || a[0][2] != ':' || a[0][5] != ':')
            ScriptError(LoadMsg(kMsgImproperTimeFormat));
        else
            SetTimerStart(a[0]);
        break;
    case ScriptAction::SetUnit:
        if (a[0].size() == 1) {
            SetUnitZone(static_cast<char>(std::tolower(static_cast<unsigned char>(a[0][0]))));
            TheDesktop().Refresh();
        } else {
            Bell();
        }
        break;
    case ScriptAction::SetEmu:
        // Emulation numbers 1 to 3 are taken; others are ignored without an error.
        if (n[0] >= 1 && n[0] <= 3) {
            Opt.Emulation = n[0];
            if (const auto& apply = TheDialLinks().ApplyWindowOptions)
                apply();
            TheDesktop().Refresh();
        }
        break;
    case ScriptAction::Upload:
    case ScriptAction::Download:
        SetResult(ScriptTransfer(act == ScriptAction::Upload, a[0], a[1]) ? "##OK##" : "##ERROR##");
        break;
    case ScriptAction::EndYax:
        // The program quits only when the runner returns 1; the script ends either way.
        if (RunCommand(kCmdExit) == 1)
            TheDesktop().Quit();
        return Outcome::Ended;
    default: break;
    }
    return Outcome::Done;
}

// Steps 8 to 12 of the statement loop: trace, lookup, argument check, action; a
// condition that holds runs the rest of the statement the same way.
Outcome Execute(std::string statement)
{
    for (;;) {
        Trace(statement);
        std::size_t wordLen = 0;
        while (wordLen < statement.size() && std::isalnum(static_cast<unsigned char>(statement[wordLen])))
            ++wordLen;
        std::string word = statement.substr(0, wordLen);
        for (char& c : word)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        int index = LookupKeyword(word);
        if (index < 0) {
            Write("\a\a\a");
            ScriptError(std::string(LoadMsg(kMsgUnknownCommand)) + ": " + word);
            return Outcome::Ended;
        }
        const ScriptKeyword& k = ScriptKeywords()[index];
        if (k.Action == ScriptAction::Exit)
            return Outcome::Ended;
        cur->Current = index;
        std::string rest = statement.substr(wordLen);
        if (IsConditional(k.Action)) {
            if (!ConditionHolds(k.Action))
                return Outcome::Done;
            statement = TrimLeft(rest);
            continue;
        }
        ScriptArgs args = SplitArgs(rest, cur->Quote);
        int argc = static_cast<int>(args.Text.size());
        if (argc < k.MinArgs || argc > k.MaxArgs) {
            ScriptError(LoadMsg(kMsgWrongArgumentCount));
            return Outcome::Ended;
        }
        return Act(k.Action, args.Text, args.Num);
    }
}

// Control when nothing runs or no keyword has run yet in this level; ScriptStep uses it to tell a
// delay from a wait.
ScriptAction CurrentAction()
{
    return cur && cur->Current >= 0 ? ScriptKeywords()[cur->Current].Action : ScriptAction::Control;
}

// Ends every level: the contexts go from the innermost outwards.
void StopAll()
{
    Trace("exit");
    while (cur && cur->Parent)
        EndCurrent();
    EndTop();
}

// Reads statements from cursor, which ReadStatement moves on, then expands and executes them until
// the budget is spent, a wait starts or the script ends. An over-long statement is reported and
// skipped. Each return after the last level has ended comes after EndTop has already cleared busy.
void Run(int budget)
{
    busy = true;
    for (;;) {
        if (!cur)
            return;
        if (cursor >= cur->Text.size()) {
            if (EndCurrent())
                continue;
            return;
        }
        std::string statement;
        if (ReadStatement(cur->Text, cursor, cur->Quote, statement) == StatementRead::TooLong) {
            sourceBuffer = statementBuffer = statement;
            ScriptError("Statement longer than 199 characters");
            continue;
        }
        statement = TrimLeft(statement);
        if (NotExecuted(statement))
            continue;
        sourceBuffer = statement;
        ExpandText text = ToExpandText(statement);
        bool tooLong = false;
        // Expansion repeats until a pass substitutes nothing or MaxScan passes are done, so a
        // value that itself holds a reference is expanded again; a null result means the text
        // overflowed.
        for (int pass = 0; pass < cur->MaxScan; ++pass) {
            std::optional<bool> substituted = ExpandPass(text, cur->Vars, Sys());
            if (!substituted) {
                tooLong = true;
                break;
            }
            if (!*substituted)
                break;
        }
        statement = FromExpandText(text, cur->Meta);
        statementBuffer = statement;
        if (tooLong) {
            ScriptError("Statement longer than 263 characters after expansion");
            continue;
        }
        statement = TrimLeft(statement);
        if (NotExecuted(statement))
            continue;
        Outcome outcome = Execute(statement);
        // A Stop that came in during the statement is carried out only now, so no level is
        // destroyed while Act was still using it.
        if (stopPending) {
            stopPending = false;
            StopAll();
            return;
        }
        if (outcome == Outcome::Ended) {
            if (!EndCurrent())
                return;
            continue;
        }
        // A wait leaves with busy cleared; the matching or timer event later resumes Run at the
        // next statement.
        if (outcome == Outcome::Waiting || budget == 0)
            break;
        --budget;
    }
    busy = false;
}

} // namespace

void SetScriptCommandRunner(ScriptCommandRunner r) { runner = r; }

// Prints the message, the statement as read and as expanded, and three bells to the screen; it
// does not end the script, so each caller decides that.
void ScriptError(const std::string& message)
{
    Write("\r\n*** SCRIPT-ERROR: " + message + "\r\n");
    Write("*** Source:  " + sourceBuffer + "\r\n");
    Write("*** Parsed:  " + statementBuffer + "\r\n\n");
    Write("\a\a\a");
}

// While a statement runs, the request is posted as a command and false is returned. An empty or
// absent path opens a file dialog in Opt.ScriptPath. A loaded script replaces top, destroying any
// levels still there, and runs at once through a Start event.
bool RunScript(const std::optional<std::string>& path)
{
    // Asked for from inside a running statement (a dialog's nested loop): once that
    // statement is done.
    if (busy) {
        TheDesktop().PostCommand(kCmdScriptStart, 0, path);
        return false;
    }
    ScriptRunning = 0;
    std::string file;
    if (path && !path->empty()) {
        file = *path;
    } else {
        auto picked = FileOpenDialog(LoadMsg(kMsgTitleSelectScript), std::string(Opt.ScriptPath, strnlen(Opt.ScriptPath, sizeof Opt.ScriptPath)));
        if (!picked || picked->empty())
            return false;
        file = *picked;
    }
    std::unique_ptr<Context> ctx = LoadScript(nullptr, file);
    if (!ctx)
        return false;
    ConnectScriptToReceive();
    top = std::move(ctx);
    cur = top.get();
    ScriptRunning = 1;
    WaitLength = 0;
    TheDesktop().Refresh();
    ScriptStep(ScriptEvent::Start);
    return true;
}

// Start resets the cursor, debug level, wait and all responses; Matched and Timeout end a wait,
// and Timeout also sets Break unless a delay was running. Tick runs statements only between waits,
// with the smaller budget. Stop ends the script at once or, while busy, after the statement.
// Nothing runs while busy.
void ScriptStep(ScriptEvent event)
{
    if (!cur)
        return;
    int budget = kBudget;
    switch (event) {
    case ScriptEvent::Start:
        cursor = 0;
        DebugLevel = 0;
        WaitLength = 0;
        responses.fill(Response{});
        UpdateResponseWatch();
        break;
    case ScriptEvent::Matched: WaitLength = 0; break;
    case ScriptEvent::Timeout:
        WaitLength = 0;
        if (CurrentAction() != ScriptAction::Delay)
            cur->Break = -1;
        break;
    case ScriptEvent::Tick: {
        if (busy)
            return;
        ScriptAction a = CurrentAction();
        if (a == ScriptAction::Delay || a == ScriptAction::Wait || a == ScriptAction::WaitLine)
            return;
        budget = kTickBudget;
        break;
    }
    case ScriptEvent::Stop:
        WaitLength = 0;
        if (busy)
            stopPending = true;
        else
            StopAll();
        return;
    }
    if (busy)
        return;
    Run(budget);
}

// Checks the end of the received text against every slot; each pattern that ends it sends its
// reply, so several replies can go out for one line. The reply is cut at its first NUL, which
// caret decoding may have produced.
void CheckResponses(const char* line, int length)
{
    if (!ScriptRunning || length <= 0)
        return;
    for (const Response& slot : responses) {
        const int n = static_cast<int>(slot.Pattern.size());
        if (n == 0 || n > length)
            continue;
        if (std::memcmp(line + length - n, slot.Pattern.data(), static_cast<std::size_t>(n)) == 0)
            PortWrite(slot.Reply.data(), static_cast<int>(strnlen(slot.Reply.data(), slot.Reply.size())));
    }
}

// Hooks CheckResponses into the receive path and publishes the current watch; RunScript calls this
// before each start.
void ConnectScriptToReceive()
{
    if (ReceiveDispatch* receive = TheReceiveDispatch()) {
        receive->Hooks().CheckResponses = CheckResponses;
        UpdateResponseWatch();
    }
}

} // namespace yax
