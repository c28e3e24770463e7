// Dial, redial, XDial, the phone book actions and the dial queue.
#include "phone/dial/Dialing.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "capture/Logfile.h"
#include "capture/OptionText.h"
#include "options/Options.h"
#include "phone/dial/DialQueue.h"
#include "phone/timer/ConnTimer.h"
#include "resources/StringIds.h"
#include "serial/Port.h"
#include "serial/modem/ModemControl.h"
#include "terminal/keyboard/Macros.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace yax {

DialState Dialing;

namespace {

constexpr int kMenuDial = 8141, kMenuXDial = 8142, kMenuRedial = 8148, kMenuHangup = 8149;

DialLinks links;

enum DialMode { kDialText, kDialAsk, kDialRedial, kDialAskOnly };

// Asks before an action replaces a running script; false when the user keeps it.
bool MayReplaceScript()
{
    if (!links.ScriptRunning || !links.ScriptRunning())
        return true;
    if (!AskYesNo(nullptr, LoadMsg(kMsgCancelRunningScript)))
        return false;
    if (links.StopScript)
        links.StopScript();
    return true;
}

void StartScript(const std::string& file)
{
    if (links.StartScript)
        links.StartScript(file);
    else
        MsgInfo("Scripts are not available yet: " + file + " was not started.");
}

std::string DialWith(DialMode mode, const std::string& text)
{
    if (mode == kDialText) {
        Dialing.LastNumber = text;
    } else if (mode == kDialAsk || mode == kDialAskOnly) {
        auto typed = Prompt("Enter number to dial", Dialing.LastNumber, false);
        Dialing.LastNumber = typed ? typed->substr(0, kLastNumberMax) : std::string();
    }
    std::string number = Dialing.LastNumber;
    std::string name;
    ConnectPassword.clear();
    if (!Dialing.LastNumber.empty() && mode != kDialAskOnly) {
        if (auto tab = number.find('\t'); tab != std::string::npos) {
            name = number.substr(tab + 1);
            number.erase(tab);
            Dialing.LastNumber = number;
        }
        StatusPopup("Dialing " + number, 0x30);
        DialCommand(number);
        Dialing.NumberDialled = true;
        TheDesktop().SetMenuItem(kMenuHangup, true);
    }
    // The timer measures the call from the dial; without a carrier signal nothing else
    // would start it.
    TimeStamp now;
    GetTimeStamp(now);
    ConnectionTimer.Start = now;
    ConnectionTimer.Now = now;
    if (!Opt.ValidCd)
        ConnectionTimer.Running = true;
    Dialing.DialledNumber = number.substr(0, 63);
    Dialing.ConnectionName = name.substr(0, 63);
    TheDesktop().Refresh();
    return number;
}

void ApplyEntrySettings(const PhoneEntry& e)
{
    if (e.OptionFile[0]) {
        if (links.LoadOptions)
            links.LoadOptions(FieldText(e.OptionFile));
        // The modem gets a moment for the initialisation the options may have sent.
        SleepTicks(50);
    }
    if (e.Emulation >= 1 && e.Emulation <= 3) {
        Opt.Emulation = e.Emulation;
        if (links.ApplyWindowOptions)
            links.ApplyWindowOptions();
    }
    if (e.SerialParams[0])
        PortSetParams(FieldText(e.SerialParams).c_str());
    SetUnitZone(e.Zone);
}

void ActOnEntry(const PhoneEntry& e)
{
    ApplyEntrySettings(e);
    switch (e.Action) {
    case kActionDial:
        if (!MayReplaceScript())
            return;
        Dial(FieldText(e.Number) + "\t" + EntryDisplayName(e));
        if (e.LogFile[0]) {
            Opt.LogState = 2;
            LogSetName(FieldText(e.LogFile));
            TheDesktop().Refresh();
        }
        break;
    case kActionXDial:
    case kActionScript: {
        if (!MayReplaceScript())
            return;
        Dialing.ScriptParams = EntryScriptParams(e);
        const std::string number = FieldText(e.Number);
        if (e.Action == kActionXDial)
            XDial(&number);
        else
            StartScript(number);
        break;
    }
    default: break;
    }
}

} // namespace

DialLinks& TheDialLinks() { return links; }

std::string Dial(const std::string& text) { return DialWith(kDialText, text); }
std::string DialAsk() { return DialWith(kDialAsk, ""); }
std::string Redial() { return DialWith(kDialRedial, ""); }
std::string AskNumber() { return DialWith(kDialAskOnly, ""); }

std::string ScriptFile(const std::string& name)
{
    return OptionText(Opt.ScriptPath) + "/" + name;
}

void XDial(const std::string* number)
{
    std::string chosen;
    if (!number) {
        chosen = AskNumber();
        Dialing.ScriptParams.clear();
    } else {
        chosen = *number;
    }
    if (chosen.empty() || !MayReplaceScript())
        return;
    Dialing.ScriptParams += "|TEL=" + chosen;
    StartScript(ScriptFile("XDIAL"));
}

void DialEntries(const PhoneBook& book, const std::vector<int>& slots)
{
    std::vector<const PhoneEntry*> entries;
    for (int slot : slots)
        if (slot >= 0 && slot < kPhoneSlots && !SlotFree(book[static_cast<std::size_t>(slot)]))
            entries.push_back(&book[static_cast<std::size_t>(slot)]);
    if (entries.empty())
        return;
    if (entries.size() == 1) {
        ActOnEntry(*entries.front());
        return;
    }
    if (int error = WriteDialQueue("DIALQUE", entries)) {
        // Without the queue QUEDIAL would call an old list or none.
        MsgError(std::string("Can't write the dial queue\nDIALQUE: ") + std::strerror(error));
        return;
    }
    StartScript(ScriptFile("QUEDIAL"));
}

void CallNext()
{
    StartScript(ScriptFile("QUEDIAL"));
}

int UnitZoneFor(int zone, const ClockFields& clock)
{
    if (zone >= 'a' && zone <= 'd')
        zone -= 'a';
    else if (zone >= 'A' && zone <= 'D')
        zone -= 'A';
    if (zone < 0 || zone > 3)
        zone = 0;
    const bool weekend = clock.WeekDay == 0 || clock.WeekDay == 6;
    const bool night = weekend || clock.Hour < 8 || clock.Hour >= 18;
    return 2 * zone + (night ? 1 : 0);
}

void SetUnitZone(int zone)
{
    UpdateClock();
    Opt.UnitZone = UnitZoneFor(zone, Clock);
    TheDesktop().Refresh();
}

void SetUnitZone(char letter) { SetUnitZone(static_cast<int>(letter)); }

void HangupCall()
{
    HangupLine();
}

CallResult WaitForConnection(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        TheDesktop().PumpMessages();
        if (Opt.ValidCd && CarrierPresent())
            return CallResult::Connected;
        switch (LastModemResult()) {
        case ModemResult::Connect:
            if (!Opt.ValidCd)
                return CallResult::Connected;
            break;
        case ModemResult::Busy: return CallResult::Busy;
        case ModemResult::NoCarrier: return CallResult::NoCarrier;
        case ModemResult::NoAnswer: return CallResult::NoAnswer;
        case ModemResult::NoDialtone: return CallResult::NoDialtone;
        case ModemResult::Error: return CallResult::Error;
        default: break;
        }
        if (std::chrono::steady_clock::now() >= until)
            return CallResult::Timeout;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void UpdateDialMenus(const std::function<bool(int)>& available)
{
    Desktop& d = TheDesktop();
    const bool carrier = CarrierPresent();
    const bool idle = !(Opt.ValidCd && carrier);
    d.SetMenuItem(kMenuDial, idle && available(kMenuDial));
    d.SetMenuItem(kMenuXDial, idle && available(kMenuXDial));
    d.SetMenuItem(kMenuRedial, idle && Dialing.NumberDialled && available(kMenuRedial));
    d.SetMenuItem(kMenuHangup, (!Opt.ValidCd || carrier) && available(kMenuHangup));
}

} // namespace yax
