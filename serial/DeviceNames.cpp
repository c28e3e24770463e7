// Device names and the device search.
#include "serial/DeviceNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace yax {

// Read at each call, so a change applies to the next name or search.
std::string DeviceDirectory = "/dev";

namespace {

// The number after prefix when name is prefix followed by digits only, else -1.
long NumberAfter(const std::string& name, const std::string& prefix)
{
    // "ttyUSB10" with prefix "ttyUSB" gives 10. The bare prefix or "ttyUSB1a" gives -1. The 100000
    // check stops the number from overflowing.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    long n = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])) || n > 100000)
            return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

void AddNumbered(std::vector<SearchCandidate>& out, const std::string& prefix)
{
    std::vector<std::pair<long, std::string>> found;
    std::error_code ec;
    // An unreadable directory sets ec and yields no entries.
    for (const auto& entry : std::filesystem::directory_iterator(DeviceDirectory, ec)) {
        std::string name = entry.path().filename().string();
        long n = NumberAfter(name, prefix);
        if (n >= 0)
            found.emplace_back(n, entry.path().string());
    }
    // Sorted by number, so ttyUSB2 comes before ttyUSB10.
    std::sort(found.begin(), found.end());
    for (auto& [n, path] : found)
        out.push_back({path, false});
}

} // namespace

std::string DevicePath(const std::string& name)
{
    // "com3" gives ttyS2, and "COM2x" gives ttyS1 since the digits end at 'x'. "COM0" falls
    // through to DeviceDirectory + "/COM0".
    if (name.size() > 3 && (name[0] == 'C' || name[0] == 'c') && (name[1] == 'O' || name[1] == 'o')
        && (name[2] == 'M' || name[2] == 'm') && std::isdigit(static_cast<unsigned char>(name[3]))) {
        long n = 0;
        for (std::size_t i = 3; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && n < 100000; ++i)
            n = n * 10 + (name[i] - '0');
        if (n >= 1)
            return DeviceDirectory + "/ttyS" + std::to_string(n - 1);
    }
    if (name.find('/') != std::string::npos)
        return name;
    return DeviceDirectory + "/" + name;
}

std::vector<SearchCandidate> SearchCandidates()
{
    std::vector<SearchCandidate> out;
    AddNumbered(out, "ttyUSB");
    AddNumbered(out, "ttyACM");
    std::error_code ec;
    for (int i = 0; i < 4; ++i) {
        std::string path = DeviceDirectory + "/ttyS" + std::to_string(i);
        if (std::filesystem::exists(path, ec))
            out.push_back({path, true});
    }
    return out;
}

} // namespace yax
