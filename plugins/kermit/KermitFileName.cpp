// Received file names.
#include "plugins/kermit/KermitFileName.h"

#include <cctype>

namespace yax::kermit {

namespace {

bool DeviceName(const std::string& part)
{
    std::string stem;
    for (char ch : part.substr(0, part.find('.')))
        stem += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    static const char* const kNames[] = {"con", "prn", "aux", "nul", "clock$"};
    for (const char* name : kNames)
        if (stem == name)
            return true;
    return stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0)
        && std::isdigit(static_cast<unsigned char>(stem[3]));
}

} // namespace

std::string ReceivedBaseName(const std::string& remote)
{
    const std::size_t cut = remote.find_last_of("/\\:");
    std::string name = cut == std::string::npos ? remote : remote.substr(cut + 1);
    if (name.empty() || name == "." || name == ".." || DeviceName(name))
        return {};
    for (unsigned char ch : name)
        if (ch < 0x20 || ch == 0x7F)
            return {};
    return name;
}

std::string JoinDownloadPath(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::string ShortName(const std::string& name)
{
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0)
        return name.substr(0, 8);
    return name.substr(0, std::min<std::size_t>(dot, 8)) + name.substr(dot, 4);
}

} // namespace yax::kermit
