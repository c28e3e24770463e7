// The master side of a pseudo-terminal. Uses the kernel's termios2 to read the rate
// the driver set, so it does not include <termios.h>.
#include "tests/serial/PtyPeer.h"

#include <asm/termbits.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>

namespace yax::test {

PtyPeer::PtyPeer()
{
    // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal,
    // and O_CLOEXEC keeps it out of any child program.
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    char name[128];
    if (ptsname_r(m_master, name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal name");
    m_slavePath = name;
    // The observer holds the slave open so its settings survive the driver's close; if this open
    // fails, the destructor simply skips it.
    m_observer = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    int flags = fcntl(m_master, F_GETFL);
    // Only the master is made non-blocking, so Send and Receive rely on poll to wait and never
    // block in read or write.
    fcntl(m_master, F_SETFL, flags | O_NONBLOCK);
}

PtyPeer::~PtyPeer()
{
    if (m_observer >= 0)
        close(m_observer);
    if (m_master >= 0)
        close(m_master);
}

void PtyPeer::Send(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p {m_master, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            // A zero-byte write or any other error ends the send with an exception.
            throw std::runtime_error("pty write failed");
        }
    }
}

std::string PtyPeer::Receive(std::size_t n, int timeoutMs)
{
    std::string out;
    char buf[4096];
    while (out.size() < n) {
        pollfd p {m_master, POLLIN, 0};
        // A timeout or poll error ends the loop; the short result is what the test then sees as
        // lost bytes.
        if (poll(&p, 1, timeoutMs) <= 0)
            break;
        // Reads at most the bytes still wanted, so anything past n stays in the pty for the next
        // Receive.
        ssize_t got = read(m_master, buf, sizeof buf < n - out.size() ? sizeof buf : n - out.size());
        if (got <= 0)
            break;
        out.append(buf, static_cast<std::size_t>(got));
    }
    return out;
}

LineView PtyPeer::Line() const
{
    // termios2 holds the rate as a plain number in c_ospeed instead of a Bxxx code.
    termios2 t {};
    if (ioctl(m_master, TCGETS2, &t) != 0)
        throw std::runtime_error("TCGETS2 failed");
    LineView v;
    v.Speed = t.c_ospeed;
    v.ParityOdd = t.c_cflag & PARODD;
    v.ParityStick = t.c_cflag & CMSPAR;
    v.TwoStopBits = t.c_cflag & CSTOPB;
    v.RtsCts = t.c_cflag & CRTSCTS;
    // XonXoff is reported only when both IXON and IXOFF are set; one of them alone counts as
    // false.
    v.XonXoff = (t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF);
    v.Raw = !(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) && !(t.c_oflag & OPOST)
            && !(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP));
    v.ReadsReturnAtOnce = t.c_cc[VMIN] == 0 && t.c_cc[VTIME] == 0;
    v.CFlag = t.c_cflag;
    v.LFlag = t.c_lflag;
    v.IFlag = t.c_iflag;
    v.OFlag = t.c_oflag;
    return v;
}

void PtyPeer::SetCooked(uint32_t speed)
{
    termios2 t {};
    // The current settings are read first so that fields not set below, such as the other c_cc
    // entries and cflag bits, keep their values.
    ioctl(m_master, TCGETS2, &t);
    t.c_iflag = ICRNL | IXON;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ICANON | ECHO | ISIG | IEXTEN | ECHOE | ECHOK;
    // BOTHER, with CBAUD cleared, makes the kernel take c_ispeed and c_ospeed as literal rates.
    t.c_cflag = (t.c_cflag & ~(CBAUD | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS)) | CS8 | CREAD | BOTHER;
    t.c_ospeed = t.c_ispeed = speed;
    // VMIN 1 is a fresh terminal's blocking read; VTIME keeps whatever value it had before.
    t.c_cc[VMIN] = 1;
    ioctl(m_master, TCSETS2, &t);
}

} // namespace yax::test
