// Line settings from the options: applying them, the "19200-8N1" parameter text and
// the CTS check that guards RTS/CTS flow control.
#include "serial/Port.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "options/Options.h"
#include "serial/DeviceProbe.h"
#include "serial/LineSettings.h"
#include "serial/ModemLines.h"
#include "serial/PortState.h"

#include <cctype>
#include <cstdio>
#include <sys/ioctl.h>

namespace yax {

namespace {

constexpr const char* kParityLetters = "NOEMS";
// Without anybody to answer, the CTS check waits this many steps for CTS before it
// goes on without RTS/CTS.
constexpr int kUnattendedCtsSteps = 50;

bool dsrNoticeShown = false;

bool CtsPresent() { return PortModemInput() & kModemCts; }

// Asks while CTS is absent; true once it is there. In unattended mode, where every
// question is answered yes, it waits for CTS instead of asking for ever.
bool WaitForCts()
{
    if (CtsPresent())
        return true;
    if (Startup.Unattended) {
        for (int step = 0; step < kUnattendedCtsSteps; ++step) {
            Sleep(PortWaitStepMs);
            TheDesktop().PumpMessages();
            if (CtsPresent())
                return true;
        }
        StatusPopup("No CTS from modem: RTS/CTS disabled", 0x50);
        return false;
    }
    while (AskYesNo(kBoxTitle, "No CTS from modem (RTS/CTS will be disabled). Try again?"))
        if (CtsPresent())
            return true;
    return false;
}

LineRequest RequestFromOptions()
{
    LineRequest r;
    r.Baud = Opt.Baud;
    r.DataBits = Opt.DataBits;
    r.Parity = Opt.Parity;
    r.StopBits = Opt.StopBits;
    r.XonXoff = Opt.XonXoff != 0;
    return r;
}

} // namespace

void PortApplySettings()
{
    if (!PortIsOpen())
        return;
    LineRequest request = RequestFromOptions();
    // A rate the driver refuses or cannot come near is said once per rate asked.
    static long lastRefused = 0;
    const bool applied = ApplyLine(ThePort.Fd, request);
    const std::string refusal =
        RateRefusalText(Startup.DeviceName, request.Baud, applied ? GrantedRate(ThePort.Fd) : 0);
    if (!refusal.empty() && lastRefused != request.Baud)
        MsgWarn(refusal);
    lastRefused = refusal.empty() ? 0 : request.Baud;
    TheModemLines().SetSignals(ThePort.Fd, TIOCM_DTR | TIOCM_RTS, true);
    ThePort.Dtr = true;

    if (Opt.DsrHandshake && !dsrNoticeShown) {
        dsrNoticeShown = true;
        StatusPopup("DSR handshake is not available here; it stays off", 0x30);
    }
    if (Opt.RtsCts) {
        if (WaitForCts()) {
            request.RtsCts = true;
            ApplyLine(ThePort.Fd, request);
        } else {
            Opt.RtsCts = 0;
        }
    }
}

void PortSetParams(const char* text)
{
    if (!text || !*text)
        return;
    const char* p = text;
    long rate = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        rate = rate < 0x7fffffff ? rate * 10 + (*p - '0') : rate;
    if (rate > 0 && rate <= 0x7fffffff)
        Opt.Baud = static_cast<int32_t>(rate);

    const char* sep = text;
    while (*sep && *sep != ',' && *sep != '-')
        ++sep;
    if (*sep) {
        p = sep + 1;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '7' || *p == '8') {
            Opt.DataBits = *p++ - '0';
            const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
            for (int i = 0; upper && kParityLetters[i]; ++i) {
                if (kParityLetters[i] != upper)
                    continue;
                Opt.Parity = i;
                ++p;
                if (*p == '1' || *p == '2')
                    Opt.StopBits = *p - '0';
                break;
            }
        }
    }
    PortApplySettings();
    TheDesktop().Refresh();
    OptionsModified = true;
}

std::string PortParamString()
{
    const char letter = Opt.Parity >= 0 && Opt.Parity <= 4 ? kParityLetters[Opt.Parity] : '?';
    char text[40];
    std::snprintf(text, sizeof text, "%06d-%d%c%d", static_cast<int>(Opt.Baud), static_cast<int>(Opt.DataBits),
                  letter, static_cast<int>(Opt.StopBits));
    return text;
}

} // namespace yax
