// Connect and disconnect actions, the calling log and the session headers.
#include "phone/calllog/CallLog.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "capture/Capture.h"
#include "capture/OptionText.h"
#include "options/Options.h"
#include "phone/book/PhoneBook.h"
#include "phone/dial/Dialing.h"
#include "phone/timer/ConnTimer.h"
#include "phone/timer/TimerText.h"
#include "serial/Port.h"
#include "terminal/keyboard/Macros.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace yax {

bool CarrierState = false;
std::string CallName;

namespace {

std::string TimeOf(const TimeStamp& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.Minute / 60, t.Minute % 60, t.Fiftieths / 50);
    return buf;
}

std::string DateOf(const ClockFields& clock)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", clock.Day, clock.Month, clock.Year);
    return buf;
}

// Appends the line to the calling log, saying so when it cannot.
void AppendCallLog(const std::string& line)
{
    const std::string path = OptionText(Opt.CallLogFile);
    if (path.empty())
        return;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        StatusPopup("Can't open calling log", 0);
        return;
    }
    ssize_t put = ::write(fd, line.data(), line.size());
    int error = put == static_cast<ssize_t>(line.size()) ? 0 : (put < 0 ? errno : ENOSPC);
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error)
        StatusPopup("Can't write calling log " + path + ": " + std::strerror(error), 0);
}

void MarkEntryCalled(const std::string& name)
{
    auto book = std::make_unique<PhoneBook>();
    if (PhoneBookLoad(*book) == 0)
        return;
    MarkResult marked = MarkCalled(*book, name, TodayDayNumber());
    if (!marked.Matched)
        return;
    ConnectPassword = marked.Password;
    PhoneBookSave(*book);
}

void Connect()
{
    TimerReset();
    if (Opt.TopOnCarrier)
        TheDesktop().ActivateMain();
    if (Dialing.DialledNumber.empty()) {
        CallName = "???";
    } else if (!Dialing.ConnectionName.empty()) {
        CallName = Dialing.ConnectionName;
        MarkEntryCalled(Dialing.ConnectionName);
    } else {
        CallName = Dialing.DialledNumber;
    }
    if (Opt.SessionHeaders) {
        // No tick keeps the clock current while the program is idle.
        UpdateClock();
        const std::string header = ConnectHeader(CallName, Clock, ConnectionTimer.Start);
        CaptureAppend(header.c_str(), static_cast<int>(header.size()));
    }
}

void Disconnect()
{
    TimerStop();
    ConnectPassword.clear();
    // The texts as of the stop, not as of the last status-line update.
    TimeStamp now;
    GetTimeStamp(now);
    UpdateClock();
    TimerDisplayText(ConnectionTimer, Opt, now, Clock, NationalTimerFormat());
    AppendCallLog(CallLogLine(Clock, ConnectionTimer.Start, CallName, ConnectionTimer.ElapsedText,
                              ConnectionTimer.CostText));
    if (Opt.SessionHeaders) {
        const std::string header = DisconnectHeader(ConnectionTimer.Now);
        CaptureAppend(header.c_str(), static_cast<int>(header.size()));
    }
    Dialing.DialledNumber.clear();
    Dialing.ConnectionName.clear();
    ConnectionTimer.ElapsedText.clear();
    ConnectionTimer.CostText.clear();
}

} // namespace

std::string CallLogLine(const ClockFields& clock, const TimeStamp& start, const std::string& name,
                        const std::string& elapsed, const std::string& cost)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s %s  %-18.18s %10s %10s\r\n", DateOf(clock).c_str(),
                  TimeOf(start).c_str(), name.c_str(), elapsed.c_str(), cost.c_str());
    return buf;
}

std::string ConnectHeader(const std::string& name, const ClockFields& clock, const TimeStamp& start)
{
    return "\r\n***\r\n*** CONNECT TO " + name + "\r\n*** date " + DateOf(clock) + "\r\n*** time "
           + TimeOf(start) + "\r\n***\r\n";
}

std::string DisconnectHeader(const TimeStamp& now)
{
    return "\r\n***\r\n*** DISCONNECT\r\n*** time " + TimeOf(now) + "\r\n***\r\n";
}

void CarrierChanged(bool state)
{
    PortInCount();
    if (!Opt.ValidCd || state == CarrierState)
        return;
    if (state)
        Connect();
    else
        Disconnect();
    CarrierState = state;
}

} // namespace yax
