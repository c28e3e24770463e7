// Reading the terminal's connections to the viewer's tap socket.
#include "taps/gif/TapSocketEvents.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace yax::gif {

TapSocketEvents::TapSocketEvents()
{
    // If the pipe cannot be made, both ends stay -1, and Listen then fails.
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        m_wake[0] = m_wake[1] = -1;
}

TapSocketEvents::~TapSocketEvents()
{
    if (m_connection >= 0)
        ::close(m_connection);
    TapUnlisten(m_socket);
    for (int fd : m_wake)
        if (fd >= 0)
            ::close(fd);
}

bool TapSocketEvents::Listen(std::string& error)
{
    if (m_wake[0] < 0) {
        error = "pipe: " + std::string(std::strerror(errno));
        return false;
    }
    m_socket = TapListen(error);
    return m_socket.Fd >= 0;
}

void TapSocketEvents::Stop()
{
    // The byte written here is never read, so the pipe stays readable and every later WaitReadable
    // returns false: stopping is permanent.
    if (m_wake[1] >= 0) {
        const char one = 1;
        while (::write(m_wake[1], &one, 1) < 0 && errno == EINTR) {
        }
    }
}

bool TapSocketEvents::WaitReadable(int fd)
{
    for (;;) {
        // poll waits with no timeout on both the given fd and the wake pipe.
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        const int n = ::poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // The wake pipe is checked first, so Stop wins even when data is also ready.
        if (fds[1].revents)
            return false;
        // revents also reports hang-up and errors; these return true, the read then fails, and the
        // connection is closed.
        if (fds[0].revents)
            return true;
    }
}

bool TapSocketEvents::Next(TapElement& event)
{
    // Without a successful Listen there are no events.
    if (m_socket.Fd < 0)
        return false;
    for (;;) {
        if (m_connection < 0) {
            if (!WaitReadable(m_socket.Fd))
                return false;
            // Only one connection is held at a time; the next is accepted only after the current
            // one ends.
            m_connection = ::accept4(m_socket.Fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (m_connection < 0) {
                // Interrupted, aborted or not-yet-ready accepts are retried; other errors end the
                // events.
                if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN)
                    continue;
                return false;
            }
            // Starting as closed means a connection that ends before sending any event yields no
            // made-up close.
            m_closed = true;
        }
        if (!WaitReadable(m_connection))
            return false;
        TapEventRecord record;
        // A failed or ended read is handled the same way: the connection is closed and the loop
        // goes back to accepting.
        if (TapReadEvent(m_connection, record)) {
            event.Code = record.Header.Code;
            event.Length = record.Header.Length;
            event.Value = record.Header.Value;
            event.Bytes = std::move(record.Bytes);
            // This remembers whether the connection's last event was a close, which decides if one
            // must be made up when it drops.
            m_closed = event.Code == kTapClose;
            return true;
        }
        ::close(m_connection);
        m_connection = -1;
        // A terminal that went away mid-file: its data is over.
        if (!m_closed) {
            // The made-up close ends the file's data in TapFeed; the next call then waits for a
            // new connection.
            m_closed = true;
            event = TapElement{};
            event.Code = kTapClose;
            return true;
        }
    }
}

} // namespace yax::gif
