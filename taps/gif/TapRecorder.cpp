// The recorder behind `tap_gif --record`.
#include "taps/gif/TapRecorder.h"

#include "taps/gif/TapStream.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <unistd.h>

namespace yax::gif {

namespace {

// A write may take only part of the buffer, so the loop goes on from where it stopped; EINTR is
// retried, and other errors return false with errno set.
bool WriteAll(int fd, const uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

int RecordEvents(TapEventSource& events, const std::string& path, std::ostream& err)
{
    // mkstemp replaces the XXXXXX and creates the file beside path, so the final rename stays
    // within one directory.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        err << "tap_gif: " << path << ": " << std::strerror(errno) << '\n';
        return 1;
    }
    TapElement event;
    while (events.Next(event)) {
        // Each event is written as PackElement's header plus its bytes, the same layout
        // RecordedEvents::Next reads back.
        const std::vector<uint8_t> packet = PackElement(event);
        // On a write error the temporary file is removed and any existing file at path is left
        // unchanged.
        if (!WriteAll(fd, packet.data(), packet.size())) {
            err << "tap_gif: " << temp << ": " << std::strerror(errno) << '\n';
            ::close(fd);
            ::unlink(temp.c_str());
            return 1;
        }
    }
    // The data is flushed to disk before the rename, so the name at path appears only once the
    // contents are complete.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        err << "tap_gif: " << temp << ": " << std::strerror(errno) << '\n';
        ::unlink(temp.c_str());
        return 1;
    }
    // rename replaces any file already at path in one step.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        err << "tap_gif: " << path << ": " << std::strerror(errno) << '\n';
        ::unlink(temp.c_str());
        return 1;
    }
    return 0;
}

} // namespace yax::gif
