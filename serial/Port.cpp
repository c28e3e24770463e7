// Opening and closing the one serial device, and handing the line to a transfer.
#include "serial/Port.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "app/Termination.h"
#include "serial/DeviceNames.h"
#include "serial/DeviceProbe.h"
#include "serial/LineSettings.h"
#include "serial/ModemSideChannel.h"
#include "serial/OpenFailure.h"
#include "serial/PortList.h"
#include "serial/PortState.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace yax {

bool TransferActive = false;
bool TransferTraceActive = false;
uint32_t PortStatus = 0;
PortState ThePort;

namespace {

// The opened device becomes the line: its state starts afresh, a lost line can be
// reopened by the same name, and an emulated modem's carrier and DTR are picked up.
void Adopt(ProbeResult& result, const std::string& path)
{
    ResetPortState();
    ThePort.Fd = result.Fd;
    ThePort.Exclusive = result.Exclusive;
    ThePort.Lock = std::move(result.Lock);
    ThePort.Reported = CurrentEvents();
    ThePort.OpenedPath = path;
    ThePort.ReopenPath = ReopenPathFor(path);
    ThePort.Shared = Startup.SharedPort;
    ThePort.Lost = false;
    AttachModemSideChannel(ThePort.Fd);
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
            Adopt(result, candidate.Path);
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

    // A termination signal during the probe ends the program without a message.
    if (TerminationRequested)
        return EINTR;
    std::string text;
    if (!name.empty()) {
        TwoLowBeeps();
        // A name that is no device at all is most often a typing slip or an adapter
        // that enumerated under another number: the devices that do exist help.
        if (error == ENOENT)
            reasons += PortListText(ListSerialPorts());
        text = "can't open " + name + reasons;
    } else {
        if (reasons.empty())
            reasons = PortListText({});
        text = std::string(kNoDeviceText) + reasons;
    }
    MsgError(text);
    // Unattended, no box is shown: the reason goes where a supervising script sees it.
    if (Startup.Unattended)
        std::fprintf(stderr, "yax: %s\n", text.c_str());
    return error;
}

int PortSwitch(const std::string& name)
{
    const std::string path = DevicePath(name);
    if (path.empty())
        return ENOENT;
    // The line in use is no longer "in use by another program" to its own process.
    if (PortIsOpen() && path == DevicePath(Startup.DeviceName))
        return 0;
    ProbeResult result = OpenDevice(path, Startup.SharedPort, false);
    if (result.Fd >= 0 && !SaveLine(result.Fd)) {
        close(result.Fd);
        result.Fd = -1;
        result.Error = ENOTTY;
        result.Lock.Release();
    }
    if (result.Fd < 0) {
        std::string reasons = "\n" + OpenFailureText(path, result);
        if (result.Error == ENOENT)
            reasons += PortListText(ListSerialPorts());
        MsgError("can't open " + name + reasons);
        return result.Error;
    }
    PortClose();
    Adopt(result, path);
    Startup.DeviceName = name;
    Startup.DeviceSearched = false;
    PortApplySettings();
    TheDesktop().SetTitle(TitleText());
    return 0;
}

void PortClose()
{
    ThePort.Lost = false;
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
