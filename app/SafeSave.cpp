// Temporary file, flush, rename.
#include "app/SafeSave.h"

#include "app/Platform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yax {

namespace {

std::string Reason(const std::string& path, int error)
{
    return path + ": " + std::strerror(error);
}

mode_t CurrentUmask()
{
    // umask can only be read by setting it; the program sets it nowhere else.
    mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

bool WriteAll(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        ssize_t put = ::write(fd, p, n);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

std::string DirectoryOf(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string SaveFileAtomically(const std::string& given, const void* data, std::size_t size, bool ownerOnly)
{
    std::string path = given;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved))
            path = resolved;
    }
    bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return Reason(given, EISDIR);
    if (exists && !S_ISREG(st.st_mode))
        return given + ": not a regular file";

    // The temporary name stays short enough for any file system that takes the name.
    std::string base = path.substr(path.find_last_of('/') + 1);
    std::string temp = DirectoryOf(path) + "/." + base.substr(0, 200) + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return Reason(given, errno);

    // mkostemp made the file 0600; a file without secrets gets what it had before.
    mode_t mode = ownerOnly ? 0600 : exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    int error = 0;
    if (::fchmod(fd, mode) != 0)
        error = errno;
    if (!error && !WriteAll(fd, static_cast<const char*>(data), size))
        error = errno;
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
        // A file system that refuses a long name takes the short form of it.
        if (error == ENAMETOOLONG && ::rename(temp.c_str(), ShortName(path).c_str()) == 0)
            error = 0;
    }
    if (error) {
        ::unlink(temp.c_str());
        return Reason(given, error);
    }
    // The rename itself is made durable with the folder.
    int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace yax
