// The default scripts.
#include "script/DefaultScripts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace yax {

namespace {

const char kStartup[] =
    "# Startup: YAX runs this script every time it starts (or the one named with /S:).\n"
    "# Put here what every session needs, for example:\n"
    "#   logging 1\n"
    "#   notify \"Good morning\"\n"
    "# Help, Script commands lists every command with an example.\n";

struct DefaultScript {
    const char* Name;
    const char* Text;
};
const DefaultScript kScripts[] = {{"Startup", kStartup}};

// Creates the file only when it does not exist yet; returns the system's reason when
// that failed, "" otherwise.
std::string WriteNew(const std::string& path, const std::string& text)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return errno == EEXIST ? std::string() : std::strerror(errno);
    std::string reason;
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        reason = std::strerror(errno);
    if (::close(fd) != 0 && reason.empty())
        reason = std::strerror(errno);
    if (!reason.empty())
        ::unlink(path.c_str());
    return reason;
}

} // namespace

std::string InstallDefaultScripts(const std::string& dir)
{
    std::string failed;
    for (const DefaultScript& s : kScripts)
        if (std::string reason = WriteNew(dir + "/" + s.Name, s.Text); !reason.empty())
            failed += std::string(failed.empty() ? "" : ", ") + dir + "/" + s.Name + ": " + reason;
    return failed;
}

} // namespace yax
