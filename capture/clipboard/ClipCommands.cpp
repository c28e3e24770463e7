// The Cliptext commands.
#include "capture/clipboard/ClipCommands.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "app/ExternalPrograms.h"
#include "capture/OptionText.h"
#include "capture/TempFile.h"
#include "capture/clipboard/ClipText.h"
#include "options/Options.h"
#include "resources/StringIds.h"
#include "terminal/ProgramTerminal.h"
#include "terminal/Terminal.h"
#include "capture/clipboard/CodePageMap.h"
#include "transfer/paced/AsciiUpload.h"
#include "transfer/paced/SendPaced.h"

#include <cerrno>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>

namespace yax {

namespace {

constexpr int kCmdSend = 8131;
constexpr int kCmdSendNoCr = 8132;
constexpr int kCmdSendQuoted = 8133;
constexpr char kClipboardLineEnd[] = "\n";
// A text up to this long goes out without a window: a word, a line or two.
constexpr std::size_t kQuietSendBytes = 256;
// Bytes handed to the paced sender between two looks at the abort flag and the window.
constexpr std::size_t kSendChunk = 64;

HeldKeys (*heldKeysQuery)() = nullptr;

// The clipboard's text, or nothing after telling the user that it holds none.
std::optional<std::string> ClipboardTextOrSay()
{
    Desktop& d = TheDesktop();
    std::string text = d.ClipboardHasText() ? d.ClipboardText() : std::string();
    if (text.empty()) {
        StatusPopup(LoadMsg(kMsgClipboardNoText), 0);
        return std::nullopt;
    }
    return text;
}

// The clipboard text written to a new private file; "" when that failed.
std::string TextToTempFile(const std::string& text)
{
    std::string path = MakeTempFile(".txt");
    if (path.empty())
        return {};
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
        ::unlink(path.c_str());
        return {};
    }
    return path;
}

} // namespace

void SetHeldKeysQuery(HeldKeys (*query)()) { heldKeysQuery = query; }

HeldKeys CurrentHeldKeys() { return heldKeysQuery ? heldKeysQuery() : HeldKeys{}; }

std::string ScreenMarkText(MarkKind kind, CellPos anchor, CellPos end)
{
    Terminal* term = TheTerminal();
    if (!term || kind == MarkKind::None)
        return {};
    return MarkedText(term->Screen(), kind, anchor, end, ScreenCodePage(), kClipboardLineEnd);
}

bool CopyScreenMark(MarkKind kind, CellPos anchor, CellPos end, HeldKeys keys)
{
    std::string text = ScreenMarkText(kind, anchor, end);
    if (text.empty())
        return false;
    Desktop& d = TheDesktop();
    if (keys.Ctrl && d.ClipboardHasText()) {
        std::string old = d.ClipboardText();
        if (!old.empty())
            text = old + kClipboardLineEnd + text;
    }
    d.SetClipboardText(text);
    if ((Opt.AlwaysQuick || keys.Shift) && !keys.Ctrl && kind == MarkKind::Stream && anchor.Row == end.Row)
        ClipSend(kCmdSendNoCr);
    return true;
}

void ClipSend(int cmd)
{
    // Refused before the clipboard is even read: the running send owns the line.
    if (PacedSending()) {
        AlarmBeep(1);
        return;
    }
    std::optional<std::string> text = ClipboardTextOrSay();
    if (!text)
        return;
    ClipSendText(cmd, *text);
}

void ClipSendText(int cmd, const std::string& text)
{
    if (PacedSending()) {
        AlarmBeep(1);
        return;
    }
    if (text.empty())
        return;
    std::string bytes = WithCrLf(ScreenCodePage().FromUtf8(text));
    std::string out;
    switch (cmd) {
    case kCmdSend: out = SendText(bytes); break;
    case kCmdSendNoCr: out = SendTextNoCr(bytes); break;
    case kCmdSendQuoted:
        out = Opt.QuoteSmart || CurrentHeldKeys().Shift ? QuoteSmart(bytes, Opt.QuoteLimit) : QuotePlain(bytes);
        break;
    default: return;
    }
    SetAsciiAbort(false);
    AsciiUploadWindow* window = out.size() > kQuietSendBytes ? TheAsciiUploadWindow() : nullptr;
    if (window) {
        window->Open(LoadMsg(kMsgClipboardSendName), static_cast<long>(out.size()));
        window->ShowSent(0);
    }
    std::size_t sent = 0;
    while (sent < out.size() && !AsciiAbortSet()) {
        const std::size_t n = std::min(kSendChunk, out.size() - sent);
        if (SendPaced(out.data() + sent, static_cast<int>(n), true) < 0)
            break;
        sent += n;
        if (window)
            window->ShowSent(static_cast<long>(sent));
    }
    if (window)
        window->Close();
    if (AsciiAbortSet()) {
        StatusPopup(LoadMsg(kMsgClipboardSendStopped), 0);
        SetAsciiAbort(false);
    }
}

void ClipEdit()
{
    // The editor runs in a nested event loop, from which the command may come again.
    static bool editing = false;
    if (editing)
        return;
    std::optional<std::string> text = ClipboardTextOrSay();
    if (!text)
        return;
    std::string path = TextToTempFile(*text);
    if (path.empty()) {
        ReportCantOpen("(temporary file)", errno);
        return;
    }
    editing = true;
    bool started = TheDesktop().RunProgram(EditorRun(OptionText(Opt.EditorProgram), path, LoadMsg(kMsgEditorTitle)), true);
    editing = false;
    if (!started) {
        StatusPopup(LoadMsg(kMsgCantStartTask), 0);
    } else if (std::ifstream in{path, std::ios::binary}) {
        std::string edited((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TheDesktop().SetClipboardText(edited);
    } else {
        ReportCantOpen(path, errno);
    }
    ::unlink(path.c_str());
}

void ClipPrint()
{
    std::optional<std::string> text = ClipboardTextOrSay();
    if (!text)
        return;
    std::string path = TextToTempFile(*text);
    if (path.empty())
        return;
    // The spooler copies the file, so it can go as soon as the spooler has ended.
    if (!TheDesktop().RunProgram(PrintRun(OptionText(Opt.Printer), path), true))
        StatusPopup(LoadMsg(kMsgCantStartTask), 0);
    ::unlink(path.c_str());
}

} // namespace yax
