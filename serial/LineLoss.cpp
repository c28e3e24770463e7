// A line that goes away and comes back: a USB adapter unplugged, a modem switched off
// with its USB port, the other end of a pseudo-terminal closed. The first read, write
// or status query that meets the hang-up closes the device, so that nothing keeps
// polling a dead descriptor; the once-a-second watch reopens it when it is back.
#include "serial/Port.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "serial/DeviceProbe.h"
#include "serial/LineSettings.h"
#include "serial/ModemSideChannel.h"
#include "serial/OpenFailure.h"
#include "serial/PortState.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace yax {

namespace {

constexpr const char* kByIdDirectory = "/dev/serial/by-id";

void TellTitle()
{
    std::string title = TitleText();
    if (ThePort.Lost)
        title += " - line lost";
    TheDesktop().SetTitle(title);
}

} // namespace

bool LineGoneError(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV;
}

bool LineHungUp(int fd)
{
    pollfd p {fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

std::string ReopenPathFor(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (path.rfind(kByIdDirectory, 0) == 0)
        return path;
    const fs::path target = fs::canonical(path, ec);
    if (ec)
        return path;
    for (const auto& entry : fs::directory_iterator(kByIdDirectory, ec)) {
        std::error_code linkError;
        if (fs::canonical(entry.path(), linkError) == target && !linkError)
            return entry.path().string();
    }
    return path;
}

void PortLineLost(int error)
{
    if (ThePort.Fd < 0)
        return;
    // The device is gone: its settings cannot be written back, and the lock must not
    // keep it from the next program (or from our own reopening).
    close(ThePort.Fd);
    ThePort.Fd = -1;
    ThePort.Exclusive = false;
    ThePort.Lock.Release();
    ThePort.Lost = true;
    ThePort.PushCount = 0;
    if (!(PortStatus & kLampHostControl))
        PortStatus &= ~(kLampCarrier | kLampRd | kLampSd);
    TheDesktop().RedrawLamps();
    StatusPopup("Line lost: " + ThePort.OpenedPath + " (" + std::strerror(error ? error : EIO) +
                    "); it is reopened when it comes back",
                0x50);
    TellTitle();
    TheDesktop().Refresh();
}

bool PortLineLost() { return ThePort.Lost; }

std::string PortReopenPath() { return ThePort.ReopenPath; }

int PortReopen(bool quiet)
{
    if (ThePort.ReopenPath.empty())
        return ENODEV;
    if (ThePort.Fd >= 0)
        PortClose();
    ProbeResult result = TryOpenDevice(ThePort.ReopenPath, ThePort.Shared, false);
    if (result.Fd >= 0 && !SaveLine(result.Fd)) {
        close(result.Fd);
        result.Fd = -1;
        result.Error = ENOTTY;
        result.Lock.Release();
    }
    if (result.Fd < 0) {
        if (!quiet)
            MsgError("can't open " + OpenFailureText(ThePort.ReopenPath, result));
        return result.Error ? result.Error : ENODEV;
    }
    // Bytes received before the loss and not yet shown stay in the buffer.
    ThePort.Fd = result.Fd;
    ThePort.Exclusive = result.Exclusive;
    ThePort.Lock = std::move(result.Lock);
    ThePort.Lost = false;
    AttachModemSideChannel(ThePort.Fd);
    ThePort.Counted = ThePort.Reported = CurrentEvents();
    PortApplySettings();
    StatusPopup("Line back: " + ThePort.ReopenPath + " reopened as " + PortParamString(), 0x30);
    TellTitle();
    TheDesktop().Refresh();
    return 0;
}

void PortWatchLine()
{
    if (ThePort.Fd >= 0) {
        // A line with modem-control lines answers TIOCMGET; one that fails with EIO is
        // gone even when nothing was read or written since.
        int bits = 0;
        if (ioctl(ThePort.Fd, TIOCMGET, &bits) != 0 && LineGoneError(errno))
            PortLineLost(errno);
        else if (LineHungUp(ThePort.Fd) && !PortByteReady())
            PortLineLost(EIO);
        return;
    }
    if (!ThePort.Lost || TransferActive)
        return;
    std::error_code ec;
    if (std::filesystem::exists(ThePort.ReopenPath, ec))
        PortReopen(true);
}

} // namespace yax
