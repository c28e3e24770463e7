// File access with the handle + 1 convention: callers keep 0 as "no file", so the
// descriptor 0 still works as a handle. Exclusive modes take an advisory lock so that
// two instances of the program never write the same file at once.
#include "app/Platform.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <mutex>
#include <vector>

namespace yax {

namespace {

// Files this process holds with an exclusive lock (the logfile being written, for
// one), by descriptor. The process may still read them: its own lock does not keep
// out a reader of its own, such as loading the current logfile into the capture.
struct HeldFile {
    int Fd;
    dev_t Device;
    ino_t Inode;
    pid_t Owner;  // a child made by fork holds no lock of its parent
};
std::vector<HeldFile> heldFiles;

std::mutex heldLock;

bool HeldByThisProcess(const struct stat& st)
{
    std::lock_guard guard(heldLock);
    for (const HeldFile& f : heldFiles)
        if (f.Device == st.st_dev && f.Inode == st.st_ino && f.Owner == ::getpid())
            return true;
    return false;
}

int OpenOnce(const std::string& name, int mode)
{
    int flags = 0;
    switch (mode) {
    case kOpenReadWrite:
    case kOpenAppend: flags = O_RDWR | O_CREAT; break;
    case kOpenReplace: flags = O_RDWR | O_CREAT; break; // truncated once locked
    case kOpenRead: flags = O_RDONLY | O_NONBLOCK; break; // a FIFO must not hang the open
    default: return -1;
    }
    int fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat st{};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    if (mode == kOpenRead)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Exclusive modes deny others; the read mode lets readers in and keeps writers out.
    int lock = mode == kOpenRead ? LOCK_SH : LOCK_EX;
    if (flock(fd, lock | LOCK_NB) != 0 && !(mode == kOpenRead && HeldByThisProcess(st))) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }

    if (mode == kOpenReplace && ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    if (mode == kOpenAppend)
        ::lseek(fd, 0, SEEK_END);
    if (lock == LOCK_EX) {
        std::lock_guard guard(heldLock);
        heldFiles.push_back({fd, st.st_dev, st.st_ino, ::getpid()});
    }
    return fd;
}

} // namespace

int FileOpen(const std::string& name, int mode)
{
    if (mode < kOpenReadWrite || mode > kOpenAppend) {
        Tone(0, 1000000, 300);
        return 0;
    }
    int fd = OpenOnce(name, mode);
    if (fd < 0 && errno == ENAMETOOLONG && mode != kOpenRead)
        fd = OpenOnce(ShortName(name), mode);
    return fd < 0 ? 0 : fd + 1;
}

int FileRead(int h, void* buf, int n)
{
    if (h <= 0 || n <= 0)
        return 0;
    ssize_t got = ::read(h - 1, buf, static_cast<size_t>(n));
    return got < 0 ? 0 : static_cast<int>(got);
}

int FileWrite(int h, const void* buf, int n)
{
    if (h <= 0 || n <= 0)
        return 0;
    const char* p = static_cast<const char*>(buf);
    int done = 0;
    while (done < n) {
        ssize_t put = ::write(h - 1, p + done, static_cast<size_t>(n - done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        done += static_cast<int>(put);
    }
    return done;
}

long FileSeek(int h, long offset, int origin)
{
    int whence;
    switch (origin) {
    case kSeekStart: whence = SEEK_SET; break;
    case kSeekCurrent: whence = SEEK_CUR; break;
    case kSeekEnd: whence = SEEK_END; break;
    default:
        Tone(0, 1000000, 500);
        return -1;
    }
    if (h <= 0)
        return -1;
    return static_cast<long>(::lseek(h - 1, offset, whence));
}

void FileClose(int h)
{
    if (h <= 0)
        return;
    std::lock_guard guard(heldLock);
    for (auto it = heldFiles.begin(); it != heldFiles.end(); ++it)
        if (it->Fd == h - 1) {
            heldFiles.erase(it);
            break;
        }
    ::close(h - 1);
}

long FileSize(int h)
{
    struct stat st{};
    if (h <= 0 || fstat(h - 1, &st) != 0)
        return 0;
    return static_cast<long>(st.st_size);
}

std::string ShortName(const std::string& path)
{
    // Directory part: everything up to the last separator.
    std::size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = file.find_last_of('.');
    std::string name = dot == std::string::npos ? file : file.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : file.substr(dot + 1);
    auto clean = [](std::string& s) {
        for (char& c : s)
            if (c == '.' || c == ' ')
                c = '_';
    };
    clean(name);
    clean(ext);
    if (name.size() > 8)
        name.resize(8);
    if (ext.size() > 3)
        ext.resize(3);
    return dir + name + (dot == std::string::npos ? "" : "." + ext);
}

} // namespace yax
