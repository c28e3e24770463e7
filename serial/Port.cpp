// Opening and closing the one serial device, and handing the line to a transfer.
#include "serial/Port.h"

#include "app/Dialogs.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "serial/DeviceNames.h"
#include "serial/DeviceProbe.h"
#include "serial/LineSettings.h"
#include "serial/ModemSideChannel.h"
#include "serial/OpenFailure.h"
#include "serial/PortState.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace yax {

bool TransferActive = false;
bool TransferTraceActive = false;
uint32_t PortStatus = 0;
PortState ThePort;

namespace {

void Adopt(ProbeResult& result)
{
    ResetPortState();
    ThePort.Fd = result.Fd;
    ThePort.Exclusive = result.Exclusive;
    ThePort.Lock = std::move(result.Lock);
    ThePort.Reported = CurrentEvents();
}

void TwoLowBeeps()
{
    Tone(0, 200000, 200);
    Sleep(100);
    Tone(0, 200000, 200);
}

} // namespace

void SetReceiveBufferSize(int bytes)
{
    ThePort.RxCapacity = std::clamp(bytes, 1, kReceiveBufferMax);
    ThePort.RxPos = ThePort.RxFill = 0;
}

void ResetPortState()
{
    ThePort.RxPos = ThePort.RxFill = 0;
    ThePort.PushCount = 0;
    ThePort.WriteCounter = ThePort.ReadCounter = 0;
    ThePort.PutSlot = 0;
    ThePort.WaitCalls = 0;
    ThePort.Dtr = true;
    ThePort.Counted = ThePort.Reported = EventCounts{};
}

int PortOpen()
{
    if (PortIsOpen())
        return 0;
    const std::string name = Startup.DeviceName;
    std::vector<SearchCandidate> candidates;
    if (name.empty())
        candidates = SearchCandidates();
    else
        candidates.push_back({DevicePath(name), false});

    int error = ENOENT;
    std::string reasons;
    for (const SearchCandidate& candidate : candidates) {
        ProbeResult result = OpenDevice(candidate.Path, Startup.SharedPort, candidate.NeedsUart);
        if (result.Fd >= 0 && !SaveLine(result.Fd)) {
            close(result.Fd);
            result.Fd = -1;
            result.Error = ENOTTY;
            result.Lock.Release();
        }
        if (result.Fd >= 0) {
            Adopt(result);
            AttachModemSideChannel(ThePort.Fd);
            if (name.empty()) {
                Startup.DeviceName = candidate.Path;
                Startup.DeviceSearched = true;
            }
            return 0;
        }
        error = result.Error;
        if (!(candidate.NeedsUart && NoUartBehind(result.Error)))
            reasons += "\n" + OpenFailureText(candidate.Path, result);
    }

    if (!name.empty()) {
        TwoLowBeeps();
        MsgError("can't open " + name + reasons);
    } else {
        MsgError("YAX needs a parameter (call 'YAX <DEVICE>'or set YAXDEVICE=COMX)" + reasons);
    }
    return error;
}

void PortClose()
{
    if (!PortIsOpen())
        return;
    RestoreLine(ThePort.Fd);
    DetachModemSideChannel();
    if (ThePort.Exclusive)
        ioctl(ThePort.Fd, TIOCNXCL);
    close(ThePort.Fd);
    ThePort.Fd = -1;
    ThePort.Lock.Release();
    ResetPortState();
}

bool PortIsOpen() { return ThePort.Fd >= 0; }

int PortFd() { return ThePort.Fd; }

int PortChildFd()
{
    if (!PortIsOpen())
        return -1;
    // A new open of the same line gets a descriptor of its own, blocking as a child
    // program expects; the exclusive flag would refuse it, so it is lifted meanwhile.
    const std::string self = "/proc/self/fd/" + std::to_string(ThePort.Fd);
    if (ThePort.Exclusive)
        ioctl(ThePort.Fd, TIOCNXCL);
    int fd = open(self.c_str(), O_RDWR | O_NOCTTY);
    if (ThePort.Exclusive)
        ioctl(ThePort.Fd, TIOCEXCL);
    return fd;
}

void PortSuspend()
{
    TransferActive = true;
    ThePort.SavedStatus = PortStatus;
    PortStatus &= ~(kLampRd | kLampSd);
    ThePort.SavedParams = PortParamString();
}

void PortResume()
{
    if (!TransferActive)
        return;
    TransferActive = false;
    PortStatus = ThePort.SavedStatus;
    PortSetParams(ThePort.SavedParams.c_str());
}

} // namespace yax
