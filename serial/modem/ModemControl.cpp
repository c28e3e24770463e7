// Modem command strings, hang-up and the received-text triggers.
#include "serial/modem/ModemControl.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "capture/OptionText.h"
#include "options/Options.h"
#include "phone/timer/ConnTimer.h"
#include "serial/Port.h"
#include "terminal/ProgramTerminal.h"
#include "terminal/ReceiveDispatch.h"

#include <chrono>
#include <cstring>

namespace yax {

namespace {

constexpr int kCmdAutoDownload = 8075;
constexpr int kCmdAutoUpload = 8078;

struct ZmodemTrigger {
    const char* Text;
    int Length;
    int Command;
};

// The ZMODEM frames: receiver ready (an upload can start), sender request (a download).
const ZmodemTrigger kZmodemTriggers[] = {
    {"**\x18" "B01", 6, kCmdAutoUpload},
    {"**\x18" "B00", 6, kCmdAutoDownload},
};

// Rates a CONNECT message may switch the port to.
const long kConnectRates[] = {300, 1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};

bool EndsWith(const char* line, int length, const char* text, int n)
{
    return length >= n && std::memcmp(line + length - n, text, static_cast<std::size_t>(n)) == 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

ModemResult lastResult = ModemResult::None;

void ApplyRate(long rate)
{
    Opt.Baud = static_cast<int32_t>(rate);
    PortApplySettings();
    TheDesktop().Refresh();
}

} // namespace

void ModemSend(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '~') {
            SleepTicks(17);
        } else if (c == '^' && i + 1 < text.size()) {
            const char next = text[++i];
            PortPutByte(next == '^' ? '^' : (static_cast<unsigned char>(next) & 0x1F));
        } else {
            PortPutByte(static_cast<unsigned char>(c));
        }
    }
}

void DiscardModemEcho()
{
    // A line that never falls silent (a host talking already) would keep the program
    // here for good; after 10 s the rest is left for the screen.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        while (PortGetByte() != kNoByte) {
            if (std::chrono::steady_clock::now() >= until)
                return;
        }
        SleepTicks(20);
        if (!PortByteReady() || std::chrono::steady_clock::now() >= until)
            return;
    }
}

std::string DialCommandText(const std::string& number)
{
    return OptionText(Opt.DialPrefix) + " " + number + OptionText(Opt.DialSuffix) + "\r";
}

void DialCommand(const std::string& number)
{
    ClearModemResult();
    ModemSend(DialCommandText(number));
    DiscardModemEcho();
}

void ModemInitialize()
{
    if (!Opt.ModemInit[0])
        return;
    ModemSend(OptionText(Opt.ModemInit));
    ModemSend("\r");
}

void ModemInitializeIfIdle()
{
    if (Opt.ValidCd && !Opt.InitWithCarrier && CarrierPresent())
        return;
    ModemInitialize();
}

void HangupLine()
{
    StatusPopup("Hangup phone", 0x25);
    if (Opt.DtrHangup) {
        PortSetDtr(false);
        SleepTicks(25);
        PortSetDtr(true);
    } else {
        SleepTicks(60);
        ModemSend(OptionText(Opt.ModemEscape));
        SleepTicks(100);
        ModemSend(OptionText(Opt.ModemHangup));
        ModemSend("\r");
        DiscardModemEcho();
    }
    // The timer stops where it is; Held keeps the value of the last Stop command.
    ConnectionTimer.Running = false;
    TheDesktop().Refresh();
    if (Opt.CallLogFile[0])
        PortPutByte('\r');
}

long ConnectRateAt(const char* line, int length, bool lineEnded)
{
    int end = length;
    if (!lineEnded) {
        // The character after the digits decides; a further digit keeps waiting.
        if (end < 1 || IsDigit(line[end - 1]))
            return 0;
        --end;
    }
    int start = end;
    while (start > 0 && IsDigit(line[start - 1]))
        --start;
    static const char kConnect[] = "CONNECT ";
    constexpr int kConnectLen = sizeof kConnect - 1;
    const int digits = end - start;
    if (digits < 1 || digits > 7 || !EndsWith(line, start, kConnect, kConnectLen))
        return 0;
    long rate = 0;
    for (int i = start; i < end; ++i)
        rate = rate * 10 + (line[i] - '0');
    for (long r : kConnectRates)
        if (r == rate)
            return rate;
    return 0;
}

bool CheckTriggers(const char* line, int length)
{
    bool matched = false;
    for (const ZmodemTrigger& t : kZmodemTriggers) {
        if (!Opt.AutoTransfer || !EndsWith(line, length, t.Text, t.Length))
            continue;
        TheDesktop().PostCommand(t.Command, 0, std::nullopt);
        // The start frame stays off the screen as far as it is still in the chunk.
        TakeBackReceived(t.Text, t.Length);
        matched = true;
    }
    if (!Opt.AutoSpeed)
        return matched;
    if (long rate = ConnectRateAt(line, length, false)) {
        ApplyRate(rate);
        matched = true;
    }
    return matched;
}

ModemResult LastModemResult() { return lastResult; }

void ClearModemResult() { lastResult = ModemResult::None; }

ModemResult ModemResultOf(const char* line, int length)
{
    // Words in the order of their digit codes; a CONNECT may carry a rate and more.
    struct Word {
        const char* Text;
        ModemResult Result;
        bool Prefix;
    };
    static const Word kWords[] = {
        {"OK", ModemResult::Ok, false},          {"CONNECT", ModemResult::Connect, true},
        {"RING", ModemResult::Ring, false},      {"NO CARRIER", ModemResult::NoCarrier, false},
        {"ERROR", ModemResult::Error, false},    {"NO DIALTONE", ModemResult::NoDialtone, false},
        {"NO DIAL TONE", ModemResult::NoDialtone, false},
        {"BUSY", ModemResult::Busy, false},      {"NO ANSWER", ModemResult::NoAnswer, false},
    };
    // Every line that arrives ends here: most begin with none of the words' letters.
    if (length < 2)
        return ModemResult::None;
    switch (line[0]) {
    case 'O': case 'C': case 'R': case 'N': case 'E': case 'B': break;
    default: return ModemResult::None;
    }
    while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\t'))
        --length;
    for (const Word& w : kWords) {
        const int n = static_cast<int>(std::strlen(w.Text));
        if (length < n || std::memcmp(line, w.Text, static_cast<std::size_t>(n)) != 0)
            continue;
        if (length == n || (w.Prefix && line[n] == ' '))
            return w.Result;
    }
    return ModemResult::None;
}

void CheckTriggersAtLineEnd(const char* line, int length)
{
    if (ModemResult r = ModemResultOf(line, length); r != ModemResult::None)
        lastResult = r;
    if (!Opt.AutoSpeed)
        return;
    if (long rate = ConnectRateAt(line, length, true))
        ApplyRate(rate);
}

void InstallModemTriggers()
{
    ReceiveDispatch* receive = TheReceiveDispatch();
    if (!receive)
        return;
    receive->Hooks().CheckTriggers = CheckTriggers;
    receive->Hooks().LineEnded = CheckTriggersAtLineEnd;
    // A start frame begins with '*', a CONNECT message with 'C'; the longest match is
    // "CONNECT " with seven digits and the character after them.
    HookWatch watch{false, {}, 16};
    watch.First['*'] = true;
    watch.First['C'] = true;
    receive->SetWatch(HookOwner::Triggers, watch);
    // A line end matters only to a line holding a result word (they begin with these
    // letters) or a CONNECT rate.
    HookWatch lineEnds{false, {}, 0};
    for (const char c : {'O', 'C', 'R', 'N', 'E', 'B'})
        lineEnds.First[static_cast<uint8_t>(c)] = true;
    receive->SetLineEndWatch(lineEnds);
}

} // namespace yax
