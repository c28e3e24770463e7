// yax-modem: a Hayes-style modem on a pseudo-terminal. Dialling a number of its table
// (or host:port directly) connects to a telnet host over the Internet, to the built-in
// demo mailbox, or to a scripted outcome. Carrier and DTR travel over a side channel
// beside the pseudo-terminal (see serial/ModemSideChannel.h), so the terminal program
// sees the carrier come and go and can hang up by dropping DTR.
#include "serial/ModemSideChannel.h"
#include "tools/demo/DemoHost.h"
#include "tools/modem/HayesModem.h"
#include "tools/modem/Telnet.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <netdb.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace yax::modem;

// Set by the signal handler and checked by the main loop, which wakes from poll at least every 20
// ms.
volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) { stopRequested = 1; }

long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string HomeDirectory()
{
    // Empty variables are ignored; the order is YAXHOME, then XDG_DATA_HOME/yax, then
    // HOME/.local/share/yax, and without HOME ./.local/share/yax.
    if (const char* home = std::getenv("YAXHOME"); home && *home)
        return home;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/yax";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/yax";
}

// Writes everything, waiting while the reader is slow; false when the descriptor died.
bool WriteAll(int fd, const std::string& data)
{
    // Loops over partial writes; on EAGAIN it waits up to five seconds for the descriptor to
    // become writable and gives up if it does not, and a write returning zero or any other error
    // also ends it.
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EINTR))
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 5000) <= 0)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

long RateOf(speed_t s)
{
    switch (s) {
    case B300: return 300;
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

// A TCP connection with a bounded wait; -1 with the reason in error.
int ConnectTcp(const std::string& host, const std::string& port, std::string& error)
{
    // No address family is set, so IPv4 and IPv6 results are both tried, in the order getaddrinfo
    // returns them.
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        error = ::gai_strerror(rc);
        return -1;
    }
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue;
        // The socket is non-blocking, so connect normally reports EINPROGRESS and completion is
        // awaited by the poll below.
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            error = std::strerror(errno);
            ::close(fd);
            fd = -1;
            continue;
        }
        pollfd p{fd, POLLOUT, 0};
        int soError = 0;
        socklen_t len = sizeof soError;
        // Each address may take up to ten seconds; writability means the attempt has finished, and
        // SO_ERROR tells whether it succeeded; error keeps the reason from the last address tried.
        if (::poll(&p, 1, 10000) <= 0) {
            error = "timed out";
        } else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) == 0 && soError == 0) {
            break;
        } else {
            error = std::strerror(soError);
        }
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    return fd;
}

struct Options {
    std::string Numbers;
    std::string Link;
};

std::optional<Options> ParseArgs(int argc, char** argv)
{
    Options o;
    o.Numbers = HomeDirectory() + "/MODEM.NUMBERS";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Each option needs a following value; an unknown word or a missing value prints the usage
        // text, and main then exits with status 2.
        if ((a == "--numbers" || a == "--link") && i + 1 < argc) {
            (a == "--numbers" ? o.Numbers : o.Link) = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: yax-modem [--numbers FILE] [--link PATH]\n"
                         "  --numbers FILE  the number table (default %s)\n"
                         "  --link PATH     a symbolic link to the modem's line, for the terminal program\n",
                         o.Numbers.c_str());
            return std::nullopt;
        }
    }
    return o;
}

// The side channel's listening socket, in a directory closed to other users.
int ListenSideChannel(const std::string& path)
{
    const std::string dir = yax::SideChannelDirectory();
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "yax-modem: can't create %s: %s\n", dir.c_str(), std::strerror(errno));
        return -1;
    }
    struct stat st{};
    // lstat does not follow a symbolic link, so the path must itself be a directory, owned by this
    // user, with no group or other permission bits.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077)) {
        std::fprintf(stderr, "yax-modem: %s must be a directory of your own, closed to others\n", dir.c_str());
        return -1;
    }
    ::unlink(path.c_str());
    // An existing file at path is removed just before this, because bind fails on an existing
    // path.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path plus its terminating NUL must fit in sun_path.
    if (fd < 0 || path.size() >= sizeof addr.sun_path) {
        std::fprintf(stderr, "yax-modem: no side channel at %s\n", path.c_str());
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
        std::fprintf(stderr, "yax-modem: side channel %s: %s\n", path.c_str(), std::strerror(errno));
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int main(int argc, char** argv)
{
    auto options = ParseArgs(argc, argv);
    if (!options)
        return 2;

    std::vector<NumberEntry> table;
    {
        // A missing table is not fatal; bad lines are reported and skipped while the good ones are
        // kept.
        std::ifstream in(options->Numbers);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            std::vector<std::string> errors;
            table = ParseNumberTable(text.str(), errors);
            for (const std::string& e : errors)
                std::fprintf(stderr, "yax-modem: %s: %s\n", options->Numbers.c_str(), e.c_str());
        } else {
            std::fprintf(stderr, "yax-modem: no number table at %s; only host:port can be dialled\n",
                         options->Numbers.c_str());
        }
    }

    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("yax-modem: pseudo-terminal");
        return 1;
    }
    const std::string slave = ::ptsname(master);
    // Holding the line open keeps it alive while the terminal program closes and
    // reopens it.
    int hold = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Raw mode, set below, passes every byte unchanged with no echo, line editing or CR/LF
    // translation; the master is then made non-blocking so loop reads never stall and WriteAll
    // sees EAGAIN when the terminal is slow.
    termios tio{};
    if (hold < 0 || ::tcgetattr(hold, &tio) != 0) {
        std::perror("yax-modem: line");
        return 1;
    }
    ::cfmakeraw(&tio);
    ::tcsetattr(hold, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    const std::string sidePath = yax::SideChannelPath(slave);
    int listener = ListenSideChannel(sidePath);
    if (listener < 0)
        return 1;
    if (!options->Link.empty()) {
        ::unlink(options->Link.c_str());
        if (::symlink(slave.c_str(), options->Link.c_str()) != 0) {
            std::fprintf(stderr, "yax-modem: can't link %s: %s\n", options->Link.c_str(), std::strerror(errno));
            return 1;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal);
    // SIGPIPE is ignored so that writing to a closed socket returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    int side = -1;
    int remote = -1;
    bool carrier = false;
    std::unique_ptr<Telnet> telnet;
    std::unique_ptr<yax::demo::DemoHost> demo;
    std::string sideLine;

    // A send error other than a full buffer closes the side channel; on a full buffer this line is
    // not sent.
    auto sideSend = [&](const std::string& line) {
        if (side >= 0 && ::send(side, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN) {
            ::close(side);
            side = -1;
        }
    };

    // The Io callbacks need the modem, which cannot exist before them, so they reach it through
    // this pointer, set once the modem is constructed.
    HayesModem* modemPtr = nullptr;
    HayesModem::Io io;
    io.ToTerminal = [&](const std::string& s) { WriteAll(master, s); };
    io.Carrier = [&](bool on) {
        carrier = on;
        sideSend(on ? "DCD 1\n" : "DCD 0\n");
    };
    io.LineRate = [&]() {
        termios t{};
        // 0 is reported when the line's attributes cannot be read or its speed is not one RateOf
        // lists.
        return ::tcgetattr(hold, &t) == 0 ? RateOf(::cfgetospeed(&t)) : 0L;
    };
    io.Connect = [&](const Target& target) {
        // A demo call needs no socket: the mailbox runs inside this process and answers
        // synchronously in ToRemote.
        if (target.Kind == TargetKind::Demo) {
            demo = std::make_unique<yax::demo::DemoHost>();
            return true;
        }
        std::string error;
        // ConnectTcp may wait up to ten seconds per address, and the loop does not run meanwhile.
        remote = ConnectTcp(target.Host, target.Port, error);
        if (remote < 0) {
            std::fprintf(stderr, "yax-modem: %s:%s: %s\n", target.Host.c_str(), target.Port.c_str(), error.c_str());
            return false;
        }
        // Without the raw option a Telnet object is created and its offers are sent at once; with
        // raw, data passes untouched.
        if (target.Telnet) {
            telnet = std::make_unique<Telnet>();
            WriteAll(remote, telnet->Start());
        }
        return true;
    };
    io.ToRemote = [&](const std::string& s) {
        if (demo) {
            // The demo's answer is fed straight back into the modem from within its own ToRemote
            // call, and a finished session ends the call the same way a remote close does.
            std::string answer = demo->Input(s);
            const bool finished = demo->Finished();
            if (!answer.empty() && modemPtr)
                modemPtr->FromRemote(answer);
            if (finished && modemPtr)
                modemPtr->RemoteClosed();
        } else if (remote >= 0) {
            WriteAll(remote, telnet ? telnet->Encode(s) : s);
        }
    };
    io.Disconnect = [&]() {
        demo.reset();
        telnet.reset();
        if (remote >= 0)
            ::close(remote);
        remote = -1;
    };

    HayesModem modem(io, table);
    modemPtr = &modem;
    std::printf("yax-modem: line %s\n", slave.c_str());
    std::fflush(stdout);

    bool greetPending = false;
    while (!stopRequested) {
        // The set is rebuilt on each pass because side and remote open and close: master is entry
        // 0, the listener entry 1, then side when open, then remote at remoteIndex.
        std::vector<pollfd> fds = {{master, POLLIN, 0}, {listener, POLLIN, 0}};
        if (side >= 0)
            fds.push_back({side, POLLIN, 0});
        const std::size_t remoteIndex = fds.size();
        if (remote >= 0)
            fds.push_back({remote, POLLIN, 0});
        // With a 20 ms timeout, Tick still runs regularly when no input arrives, so timed events
        // are handled within about that interval.
        int ready = ::poll(fds.data(), fds.size(), 20);
        if (ready < 0 && errno != EINTR) {
            std::perror("yax-modem: poll");
            break;
        }
        const long long now = NowMs();
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            char buf[4096];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0)
                modem.FromTerminal(std::string(buf, static_cast<std::size_t>(n)), now);
        }
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            // A new client replaces the previous one and is told the current carrier state
            // immediately.
            int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client >= 0) {
                if (side >= 0)
                    ::close(side);
                side = client;
                sideLine.clear();
                sideSend(carrier ? "DCD 1\n" : "DCD 0\n");
            }
        }
        // The fd check is needed because accept may have just replaced side, or side was absent
        // when the set was built and entry 2 is remote; a new client is polled from the next pass.
        if (side >= 0 && fds.size() > 2 && fds[2].fd == side && (fds[2].revents & (POLLIN | POLLHUP))) {
            char buf[256];
            ssize_t n = ::recv(side, buf, sizeof buf, MSG_DONTWAIT);
            if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) {
                // The terminal program closed the line: its DTR is gone.
                ::close(side);
                side = -1;
                modem.SetDtr(false);
            }
            for (ssize_t i = 0; i < n; ++i) {
                // The channel carries newline-ended lines; characters past 64 are dropped, and
                // lines other than "DTR 0" and "DTR 1" are ignored.
                if (buf[i] != '\n') {
                    if (sideLine.size() < 64)
                        sideLine += buf[i];
                    continue;
                }
                if (sideLine == "DTR 0")
                    modem.SetDtr(false);
                else if (sideLine == "DTR 1")
                    modem.SetDtr(true);
                sideLine.clear();
            }
        }
        // POLLHUP and POLLERR are included so that a closed or failed connection reaches read,
        // which then returns 0 or an error and ends the call.
        if (remote >= 0 && remoteIndex < fds.size() && (fds[remoteIndex].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[4096];
            ssize_t n = ::read(remote, buf, sizeof buf);
            if (n > 0) {
                std::string data(buf, static_cast<std::size_t>(n));
                if (telnet) {
                    std::string reply;
                    // Negotiation answers go back to the peer before the data reaches the modem; a
                    // read holding only negotiation leaves no data to pass on.
                    data = telnet->Decode(data, reply);
                    if (!reply.empty())
                        WriteAll(remote, reply);
                }
                if (!data.empty())
                    modem.FromRemote(data);
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                modem.RemoteClosed();
            }
        }
        // A demo object that appears during Tick marks a new demo call; its greeting waits until
        // the modem is Online, after the CONNECT message, possibly over several passes.
        const bool wasDemo = demo != nullptr;
        modem.Tick(now);
        // The demo mailbox greets once the CONNECT message is out.
        if (!wasDemo && demo)
            greetPending = true;
        if (greetPending && demo && modem.Online()) {
            greetPending = false;
            modem.FromRemote(demo->Greeting());
        }
    }
    // On exit the terminal program is told the carrier is gone, and the socket and link files are
    // removed.
    if (side >= 0)
        sideSend("DCD 0\n");
    ::unlink(sidePath.c_str());
    if (!options->Link.empty())
        ::unlink(options->Link.c_str());
    return 0;
}
