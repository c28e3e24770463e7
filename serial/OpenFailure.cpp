// Texts for a device that could not be opened.
#include "serial/OpenFailure.h"

#include "serial/DeviceProbe.h"
#include "serial/LockFile.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>

namespace yax {

namespace {

// Builds the hint only when the device's group is not gid 0, has group write permission and
// resolves to a name; otherwise the hint is empty.
std::string GroupHint(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || st.st_gid == 0 || !(st.st_mode & S_IWGRP))
        return "";
    const group* g = getgrgid(st.st_gid);
    if (!g)
        return "";
    std::string name = g->gr_name;
    return "\nThe device belongs to the group \"" + name + "\": add yourself to it (sudo usermod -a -G "
           + name + " $USER) and log in again.";
}

} // namespace

bool NoUartBehind(int error)
{
    // PortOpen leaves these errors out of the listed reasons for searched candidates that need a
    // UART.
    return error == ENODEV || error == ENXIO || error == EIO;
}

std::string OpenFailureText(const std::string& path, const ProbeResult& result)
{
    switch (result.Error) {
    case EBUSY:
        // Without a positive holder process id, the text names no process or lock file.
        if (result.Holder > 0)
            return path + " is in use by process " + std::to_string(result.Holder) + " (lock file "
                   + LockDirectory() + "/" + LockFileName(path) + ")";
        return path + " is in use by another program";
    case ENOTTY:
        return path + " is not a serial line";
    case EIO:
    case ENXIO:
        // What an on-board port name without a UART behind it answers.
        return path + ": " + std::strerror(result.Error) + " (no serial port hardware behind this name)";
    case EACCES:
    case EPERM:
        // Only permission errors get the group hint, which is appended after the system's own
        // message.
        return path + ": " + std::strerror(result.Error) + GroupHint(path);
    default:
        return path + ": " + std::strerror(result.Error);
    }
}

} // namespace yax
