// The side channel of an emulated modem: carrier in, DTR out.
#include "serial/ModemSideChannel.h"

#include "serial/ModemLines.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace yax {

namespace {

// Modem lines that answer from the emulator's reports instead of the tty: DCD and RI come from
// text lines read off the socket, and DTR goes out as text. Break still uses the tty's own ioctl.
// The object owns the socket and closes it when destroyed.
class SideChannelLines : public ModemLines {
public:
    explicit SideChannelLines(int sock) : m_sock(sock) {}
    ~SideChannelLines() override { ::close(m_sock); }

    std::optional<int> Signals(int) override
    {
        Drain();
        // CTS, DSR and RTS are always reported, as for a line that is always ready. For example,
        // after "DCD 1" with DTR up, the answer is CTS|DSR|RTS|CD|DTR.
        int bits = TIOCM_CTS | TIOCM_DSR | TIOCM_RTS;
        if (m_dcd)
            bits |= TIOCM_CD;
        if (m_ri)
            bits |= TIOCM_RI;
        if (m_dtr)
            bits |= TIOCM_DTR;
        return bits;
    }

    bool SetSignals(int, int bits, bool on) override
    {
        // Only the DTR bit is acted on; other bits are accepted and ignored. The result is true
        // even after the channel is lost.
        if (bits & TIOCM_DTR) {
            m_dtr = on;
            Send(on ? "DTR 1\n" : "DTR 0\n");
        }
        return true;
    }

    void SetBreak(int fd, bool on) override { ::ioctl(fd, on ? TIOCSBRK : TIOCCBRK); }

    void Send(const char* line)
    {
        if (m_closed)
            return;
        // A full socket (EAGAIN) drops this line of text but keeps the channel; any other error
        // marks the channel lost.
        if (::send(m_sock, line, std::strlen(line), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN)
            Lost();
    }

private:
    // Takes every report waiting; the last one of each line counts.
    void Drain()
    {
        char buf[256];
        // Reads without blocking until nothing more waits. EAGAIN ends the pass, EINTR reads
        // again, and end of stream or any other error marks the channel lost.
        while (!m_closed) {
            ssize_t n = ::recv(m_sock, buf, sizeof buf, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                Lost();
                return;
            }
            if (n < 0)
                return;
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] == '\n') {
                    Report(m_line);
                    m_line.clear();
                } else if (m_line.size() < 64) {
                    m_line += buf[i];
                }
            }
        }
    }

    void Report(const std::string& line)
    {
        // Any other text, including an empty line, leaves DCD and RI as they were.
        if (line == "DCD 1")
            m_dcd = true;
        else if (line == "DCD 0")
            m_dcd = false;
        else if (line == "RI 1")
            m_ri = true;
        else if (line == "RI 0")
            m_ri = false;
    }

    // The emulator went away: no modem, no carrier.
    void Lost()
    {
        m_closed = true;
        m_dcd = m_ri = false;
    }

    int m_sock;
    bool m_closed = false;
    bool m_dcd = false;
    bool m_ri = false;
    // DTR starts raised, in step with the "DTR 1" sent when the channel is attached.
    bool m_dtr = true;
    std::string m_line;
};

// InstallModemLines holds a raw pointer to this object, so the tty lines must be reinstalled
// before it is reset.
std::unique_ptr<SideChannelLines> attached;

} // namespace

std::string SideChannelDirectory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute XDG_RUNTIME_DIR is used. An unset, empty or relative one falls back to a
    // directory under /tmp named with the user id.
    if (runtime && *runtime == '/')
        return std::string(runtime) + "/yax-modem";
    return "/tmp/yax-modem-" + std::to_string(::getuid());
}

std::string SideChannelPath(const std::string& ttyPath)
{
    static const char kPts[] = "/dev/pts/";
    // "/dev/pts/7" gives "<dir>/pts-7"; "/dev/pts/", "/dev/pts/7a" and "/dev/ttyUSB0" give an
    // empty path.
    if (ttyPath.compare(0, sizeof kPts - 1, kPts) != 0)
        return {};
    const std::string number = ttyPath.substr(sizeof kPts - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return {};
    return SideChannelDirectory() + "/pts-" + number;
}

bool AttachModemSideChannel(int fd)
{
    // Detaching first drops DTR on an earlier channel and puts the tty lines back before a new
    // channel may replace it.
    DetachModemSideChannel();
    char name[128];
    if (::ttyname_r(fd, name, sizeof name) != 0)
        return false;
    const std::string path = SideChannelPath(name);
    // The path and its terminating NUL must fit in sun_path.
    if (path.empty() || path.size() >= sizeof(sockaddr_un::sun_path))
        return false;
    // Only a directory of our own, closed to others, is trusted to speak for the line.
    struct stat dir{};
    const std::string dirPath = SideChannelDirectory();
    // lstat keeps a symbolic link from passing as the directory, and the 077 mask requires every
    // group and other permission bit to be clear.
    if (::lstat(dirPath.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode) || dir.st_uid != ::getuid()
        || (dir.st_mode & 077) != 0)
        return false;
    // A test that installed modem lines of its own keeps them.
    if (!UsingTtyModemLines())
        return false;
    int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(sock);
        return false;
    }
    attached = std::make_unique<SideChannelLines>(sock);
    // Tells the emulator the line was opened, as raising DTR on a real port tells a modem.
    attached->Send("DTR 1\n");
    InstallModemLines(attached.get());
    return true;
}

void DetachModemSideChannel()
{
    if (!attached)
        return;
    // The reset comes last, after the tty lines are reinstalled, so TheModemLines never refers to
    // a destroyed object.
    attached->Send("DTR 0\n");
    InstallModemLines(nullptr);
    attached.reset();
}

} // namespace yax
