// termios2 programming of the line. This file uses the kernel's termios2 structure
// directly and so must not include <termios.h>, whose struct termios differs.
#include "serial/LineSettings.h"
#include "serial/LineFlags.h"

#include <sys/ioctl.h>

namespace yax {

namespace {

termios2 saved {};

tcflag_t SizeFlag(int dataBits)
{
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

tcflag_t ParityFlags(int parity)
{
    switch (parity) {
    case 1: return PARENB | PARODD;
    case 2: return PARENB;
    case 3: return PARENB | PARODD | CMSPAR;  // mark: the parity bit is always 1
    case 4: return PARENB | CMSPAR;           // space: always 0
    default: return 0;
    }
}

} // namespace

bool SaveLine(int fd)
{
    return ioctl(fd, TCGETS2, &saved) == 0;
}

void RestoreLine(int fd)
{
    ioctl(fd, TCSETS2, &saved);
}

void SetLineFlags(termios2& t, const LineRequest& request)
{
    // Received bytes pass unchanged: no parity check, no stripping, no line-end mapping.
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY
                   | INPCK | IUCLC | IMAXBEL);
    if (request.XonXoff)
        t.c_iflag |= IXON | IXOFF;
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN | XCASE);

    // CLOCAL: a dropped carrier must not hang the line up, the program watches DCD itself.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= SizeFlag(request.DataBits) | ParityFlags(request.Parity) | CREAD | CLOCAL;
    if (request.StopBits >= 2)
        t.c_cflag |= CSTOPB;
    if (request.RtsCts)
        t.c_cflag |= CRTSCTS;
    if (request.Baud > 0) {
        t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
        t.c_cflag |= BOTHER;
        t.c_ospeed = static_cast<speed_t>(request.Baud);
        t.c_ispeed = static_cast<speed_t>(request.Baud);
    }

    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
}

bool ApplyLine(int fd, const LineRequest& request)
{
    termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return false;
    SetLineFlags(t, request);
    return ioctl(fd, TCSETS2, &t) == 0;
}

long GrantedRate(int fd)
{
    termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return 0;
    return static_cast<long>(t.c_ospeed);
}

std::string RateRefusalText(const std::string& device, long asked, long granted)
{
    if (asked <= 0)
        return {};
    if (granted <= 0)
        return device + " refused the bit rate " + std::to_string(asked);
    const long diff = granted > asked ? granted - asked : asked - granted;
    if (diff * 100 <= asked * 3)
        return {};
    return device + " cannot run at " + std::to_string(asked) + " bit/s; it runs at " + std::to_string(granted);
}

bool LineHasRtsCts(int fd)
{
    termios2 t {};
    return ioctl(fd, TCGETS2, &t) == 0 && (t.c_cflag & CRTSCTS);
}

} // namespace yax
