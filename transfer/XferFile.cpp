// The tap-aware file layer.
#include "transfer/XferFile.h"

#include "app/Platform.h"
#include "taps/TapQueue.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace yax {

namespace {

// Opens with the sharing rules: a file being written is locked against every other
// user of the lock, a file being read only against writers.
std::FILE* OpenShared(const std::string& name, char kind, bool text)
{
    int flags = O_CLOEXEC;
    switch (kind) {
    case 'w': flags |= O_RDWR | O_CREAT; break;
    case 'a': flags |= O_RDWR | O_CREAT | O_APPEND; break;
    default: flags |= O_RDONLY; break;
    }
    int fd = ::open(name.c_str(), flags, 0666);
    if (fd < 0)
        return nullptr;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return nullptr;
    }
    if (::flock(fd, (kind == 'r' ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        ::close(fd);
        errno = EACCES;
        return nullptr;
    }
    if (kind == 'w' && ::ftruncate(fd, 0) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return nullptr;
    }
    (void)text; // the stream makes no difference between text and binary
    const char* mode = kind == 'w' ? "w+b" : kind == 'a' ? "a+b" : "rb";
    std::FILE* file = ::fdopen(fd, mode);
    if (!file) {
        const int e = errno;
        ::close(fd);
        errno = e;
    }
    return file;
}

long SizeOf(const std::string& name)
{
    struct stat st{};
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<long>(st.st_size);
}

// Data events for a block: large blocks reach the taps in pieces a packet can carry.
void NotifyData(const void* buffer, std::size_t total, uint32_t code)
{
    const char* bytes = static_cast<const char*>(buffer);
    for (std::size_t done = 0; done < total; done += kTapMaxData) {
        const std::size_t n = total - done < kTapMaxData ? total - done : kTapMaxData;
        TapNotify(bytes + done, static_cast<int64_t>(n), code);
    }
}

// The existing contents of a file about to be appended to, as data events.
void AnnounceExisting(const std::string& name)
{
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    std::vector<char> buffer(kTapMaxData);
    for (;;) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n <= 0)
            break;
        NotifyData(buffer.data(), static_cast<std::size_t>(n), kTapWrite);
    }
    ::close(fd);
}

} // namespace

std::FILE* XferOpen(const std::string& name, const char* mode, long sizeHint)
{
    const char kind = mode && (mode[0] == 'w' || mode[0] == 'a') ? mode[0] : 'r';
    const bool text = !(mode && mode[0] && mode[1] == 'b');
    TapConnect(name);
    long size = sizeHint;
    uint32_t code = kTapOpenWrite;
    if (kind == 'r') {
        code = kTapOpenRead;
        size = SizeOf(name);
    }
    const std::string record = TapOpenRecord(name, size);
    TapNotify(record.data(), static_cast<int64_t>(record.size()), code);
    if (kind == 'a')
        AnnounceExisting(name);

    std::FILE* file = OpenShared(name, kind, text);
    if (!file && kind != 'r' && errno == ENAMETOOLONG)
        file = OpenShared(ShortName(name), kind, text);
    if (!file) {
        const int e = errno;
        // No close event follows a failed open; the taps are let go now.
        TapDisconnect();
        errno = e;
    }
    return file;
}

std::size_t XferRead(void* buffer, std::size_t size, std::size_t count, std::FILE* file)
{
    if (!file)
        return 0;
    std::size_t items = std::fread(buffer, size, count, file);
    NotifyData(buffer, items * size, kTapRead);
    return items;
}

std::size_t XferWrite(const void* buffer, std::size_t size, std::size_t count, std::FILE* file)
{
    if (!file)
        return 0;
    NotifyData(buffer, size * count, kTapWrite);
    return std::fwrite(buffer, size, count, file);
}

int XferSeek(std::FILE* file, long offset, int origin)
{
    if (!file)
        return -1;
    TapNotify(nullptr, offset, kTapSeek);
    return std::fseek(file, offset, origin);
}

long XferTell(std::FILE* file) { return file ? std::ftell(file) : -1; }

int XferGetByte(std::FILE* file)
{
    if (!file)
        return -1;
    int c = std::fgetc(file);
    TapNotify(nullptr, 1, kTapGetByte, c == EOF ? -1 : c);
    return c == EOF ? -1 : c;
}

int XferClose(std::FILE* file)
{
    if (!file)
        return EOF;
    TapNotify(nullptr, 0, kTapClose);
    TapDisconnect();
    return std::fclose(file);
}

} // namespace yax
