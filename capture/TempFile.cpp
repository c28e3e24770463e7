// Temporary files made with mkstemps: a fresh name that no other process can have
// planted beforehand, created with mode 0600.
#include "capture/TempFile.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace yax {

std::string MakeTempFile(const std::string& suffix)
{
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/yax-XXXXXX" + suffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
        return "";
    ::close(fd);
    return name.data();
}

} // namespace yax
