// The UUCP lock file of the open device.
#include "serial/LockFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yax {

namespace {

// A lock file without a readable process id may be one that its owner is still
// writing; only an older one is taken as stale.
constexpr int kUnreadableGraceSeconds = 5;

enum class Holder { Gone, Runs, Unknown };

bool ProcessRuns(int pid)
{
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

// The owner recorded in an existing lock file: ten digits of text, or the binary
// process id that older programs wrote.
Holder ReadHolder(const std::string& path, int& pid)
{
    pid = 0;
    // The lock folder is writable by everybody: what lies there may be a FIFO that would
    // hang the open, or a link to elsewhere. Only a regular file is a lock we can read.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? Holder::Gone : Holder::Unknown;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return Holder::Unknown;
    }
    char text[32] = {};
    ssize_t n = read(fd, text, sizeof text - 1);
    struct stat st {};
    bool young = fstat(fd, &st) == 0 && std::time(nullptr) - st.st_mtime < kUnreadableGraceSeconds;
    close(fd);
    if (n > 0) {
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        while (end != text && (*end == '\n' || *end == ' '))
            ++end;
        if (end == text + n && value > 0 && value < 0x7fffffff)
            pid = static_cast<int>(value);
        else if (n == static_cast<ssize_t>(sizeof(int)))
            std::memcpy(&pid, text, sizeof(int));
    }
    if (pid <= 0)
        return young ? Holder::Runs : Holder::Gone;
    return ProcessRuns(pid) ? Holder::Runs : Holder::Gone;
}

} // namespace

std::string LockDirectory()
{
    const char* dir = std::getenv("YAX_LOCKDIR");
    return dir && *dir ? dir : "/var/lock";
}

std::string LockFileName(const std::string& devicePath)
{
    std::error_code ec;
    std::string path = std::filesystem::canonical(devicePath, ec).string();
    if (ec)
        path = devicePath;
    std::string name;
    if (path.rfind("/dev/", 0) == 0)
        name = path.substr(5);
    else
        name = std::filesystem::path(path).filename().string();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return "LCK.." + name;
}

LockFile::LockFile(LockFile&& other) noexcept : m_path(std::move(other.m_path))
{
    other.m_path.clear();
}

LockFile& LockFile::operator=(LockFile&& other) noexcept
{
    if (this != &other) {
        Release();
        m_path = std::move(other.m_path);
        other.m_path.clear();
    }
    return *this;
}

LockOutcome LockFile::Acquire(const std::string& devicePath, int& holder)
{
    Release();
    holder = 0;
    const std::string name = LockDirectory() + "/" + LockFileName(devicePath);
    char text[16];
    int len = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));

    // A stale lock is removed and the creation tried again; a second process doing
    // the same at the same time makes one of us lose the exclusive create.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd >= 0) {
            bool written = write(fd, text, len) == len;
            close(fd);
            if (!written) {
                unlink(name.c_str());
                return LockOutcome::NoLockDir;
            }
            m_path = name;
            return LockOutcome::Locked;
        }
        const int createError = errno;
        int pid = 0;
        Holder who = ReadHolder(name, pid);
        if (who == Holder::Runs && pid == getpid())
            return LockOutcome::Locked;  // this process holds it already; the first holder removes it
        if (who == Holder::Runs) {
            holder = pid;
            return LockOutcome::Held;
        }
        if (createError != EEXIST)
            return LockOutcome::NoLockDir;
        if (who == Holder::Gone)
            unlink(name.c_str());
    }
    return LockOutcome::Held;
}

void LockFile::Release()
{
    if (m_path.empty())
        return;
    int pid = 0;
    if (ReadHolder(m_path, pid) == Holder::Runs && pid == getpid())
        unlink(m_path.c_str());
    m_path.clear();
}

} // namespace yax
