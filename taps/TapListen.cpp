// The tap program's side of the tap queue.
#include "taps/TapListen.h"

#include "taps/TapQueue.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace yax {

namespace {

// Builds the Unix-domain address for path. The copy takes the terminating zero when it fits, and
// the last byte of sun_path is forced to zero, so a path that is too long is cut short rather than
// left unterminated. TapListen checks the length before it calls this.
sockaddr_un Address(const std::string& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), std::min(path.size() + 1, sizeof addr.sun_path));
    addr.sun_path[sizeof addr.sun_path - 1] = 0;
    return addr;
}

// Whether a socket file has a tap behind it.
bool Alive(const std::string& path)
{
    // A throwaway socket whose only job is to try connecting. If even the socket cannot be made,
    // the file counts as alive, so TapListen never unlinks a socket it could not test.
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    sockaddr_un addr = Address(path);
    bool alive = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return alive;
}

} // namespace

// Tries the letters A..J in order and returns the first one that is bound and listening. error
// keeps the latest failure until a letter succeeds and is cleared then, so on success it is empty.
// On failure the result keeps Fd -1 and Index -1.
TapSocket TapListen(std::string& error)
{
    TapSocket result;
    // Creates the private directory chain when it is missing. An empty result means it could not
    // be made, or it is not private to this user.
    const std::string dir = TapDirectory(true);
    if (dir.empty()) {
        error = "no private runtime directory for the tap sockets";
        return result;
    }
    for (int i = 0; i < kTapSockets; ++i) {
        const std::string path = dir + "/" + static_cast<char>('A' + i);
        // Every letter gives a path of the same length, so the first path that does not fit
        // sun_path with its zero ends the whole search.
        if (path.size() >= sizeof(sockaddr_un::sun_path)) {
            error = "socket path too long: " + path;
            return result;
        }
        int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = std::string("socket: ") + std::strerror(errno);
            return result;
        }
        sockaddr_un addr = Address(path);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            const int e = errno;
            // EADDRINUSE with nothing accepting on the file means the socket was left behind: it
            // is unlinked and the bind is retried once on the same descriptor. Any other error, or
            // a live tap, moves on to the next letter with the reason kept in error.
            if (e == EADDRINUSE && !Alive(path) && ::unlink(path.c_str()) == 0
                && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
                // A socket left by a tap that is gone, taken over.
            } else {
                ::close(fd);
                error = path + ": " + std::strerror(e);
                continue;
            }
        }
        // If listen fails, the file that was just bound is removed so the letter stays free for
        // another tap.
        if (::listen(fd, 4) != 0) {
            error = path + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(path.c_str());
            continue;
        }
        result.Fd = fd;
        result.Index = i;
        result.Path = path;
        error.clear();
        return result;
    }
    if (error.empty())
        error = "all ten tap sockets are in use";
    return result;
}

// Only a socket that was made has a file to remove. The file is unlinked before it is closed.
// Resetting to TapSocket{} sets Fd and Index back to -1, so a second call does nothing.
void TapUnlisten(TapSocket& socket)
{
    if (socket.Fd >= 0) {
        ::unlink(socket.Path.c_str());
        ::close(socket.Fd);
    }
    socket = TapSocket{};
}

bool TapReadEvent(int connection, TapEventRecord& event)
{
    // One packet is one event: its size is asked for first, then it is taken whole.
    for (;;) {
        // On a SOCK_SEQPACKET socket, a peek with MSG_TRUNC and no buffer returns the full length
        // of the next packet without taking it, so the buffer can be sized exactly. A result of 0
        // means the terminal closed the connection.
        ssize_t size = ::recv(connection, nullptr, 0, MSG_PEEK | MSG_TRUNC);
        if (size < 0 && errno == EINTR)
            continue;
        if (size <= 0)
            return false;
        std::vector<uint8_t> packet(static_cast<std::size_t>(size));
        ssize_t n = ::recv(connection, packet.data(), packet.size(), 0);
        // The packet was only peeked at, so an interrupted read can start again from the peek.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < static_cast<ssize_t>(sizeof(TapPacketHeader)))
            return false;
        std::memcpy(&event.Header, packet.data(), sizeof event.Header);
        event.Bytes.assign(packet.begin() + sizeof(TapPacketHeader), packet.begin() + n);
        // Seek and get-byte events carry no bytes and use Length for other things. Only the other
        // codes must have Length equal to the bytes received: a kTapWrite packet of 24 + 100 bytes
        // needs Length 100.
        const bool carries = event.Header.Code != kTapSeek && event.Header.Code != kTapGetByte;
        if (carries && event.Header.Length != static_cast<int64_t>(event.Bytes.size()))
            return false;
        return true;
    }
}

// The name runs to the first zero byte. The size is read from the decimal digits after it, up to
// the first non-digit: the name bytes, a zero, "0012345", a zero give 12345. With no zero byte the
// record is refused; with no digits the size is 0.
bool ParseTapOpenRecord(const std::vector<uint8_t>& bytes, std::string& name, long& size)
{
    auto zero = std::find(bytes.begin(), bytes.end(), 0);
    if (zero == bytes.end())
        return false;
    name.assign(bytes.begin(), zero);
    size = 0;
    for (auto it = zero + 1; it != bytes.end() && *it >= '0' && *it <= '9'; ++it)
        size = size * 10 + (*it - '0');
    return true;
}

} // namespace yax
