// Listing the serial devices.
#include "serial/PortList.h"

#include "serial/DeviceNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <system_error>

namespace yax {

std::string SysDirectory = "/sys";
std::string UdevDataDirectory = "/run/udev/data";

namespace {

namespace fs = std::filesystem;

// The first line of a small file, without its line end; empty when it cannot be read.
std::string FirstLineOf(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line.size() > 200 ? line.substr(0, 200) : line;
}

// Numbered devices with this prefix, by number.
std::vector<std::string> Numbered(const std::string& prefix)
{
    std::vector<std::pair<long, std::string>> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(DeviceDirectory, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        found.emplace_back(std::stol(digits), name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& f : found)
        names.push_back(f.second);
    return names;
}

// An on-board port name is listed only when the kernel found a UART behind it (its
// type is not 0, "unknown").
bool HasUart(const std::string& name)
{
    const std::string type = FirstLineOf(fs::path(SysDirectory) / "class/tty" / name / "type");
    return !type.empty() && type != "0";
}

// Maker and model from the USB device above the tty in the kernel's device tree.
std::string SysfsDescription(const std::string& name)
{
    std::error_code ec;
    fs::path dir = fs::canonical(fs::path(SysDirectory) / "class/tty" / name / "device", ec);
    if (ec)
        return {};
    for (int up = 0; up < 4 && !dir.empty() && dir != dir.root_path(); ++up, dir = dir.parent_path()) {
        const std::string product = FirstLineOf(dir / "product");
        if (product.empty())
            continue;
        const std::string maker = FirstLineOf(dir / "manufacturer");
        if (maker.empty() || product.rfind(maker, 0) == 0)
            return product;
        return maker + " " + product;
    }
    return {};
}

// What udev's hardware database says of the device: "E:KEY=value" lines of its record.
std::string UdevDescription(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
        return {};
    const fs::path record = fs::path(UdevDataDirectory) /
                            ("c" + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev)));
    std::ifstream in(record);
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("E:", 0) == 0) {
            const std::size_t eq = line.find('=');
            if (eq != std::string::npos)
                values[line.substr(2, eq - 2)] = line.substr(eq + 1, 200);
        }
    const std::string vendor = values.count("ID_VENDOR_FROM_DATABASE") ? values["ID_VENDOR_FROM_DATABASE"] : "";
    const std::string model = values.count("ID_MODEL_FROM_DATABASE") ? values["ID_MODEL_FROM_DATABASE"] : "";
    if (!vendor.empty() || !model.empty())
        return vendor.empty() ? model : model.empty() ? vendor : vendor + " " + model;
    return {};
}

// The by-id links, by the device each one names.
std::map<std::string, std::string> ByIdLinks()
{
    std::map<std::string, std::string> links;
    std::error_code ec;
    const fs::path dir = fs::path(DeviceDirectory) / "serial/by-id";
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::error_code lec;
        if (!entry.is_symlink(lec))
            continue;
        fs::path target = fs::read_symlink(entry.path(), lec);
        if (lec)
            continue;
        if (target.is_relative())
            target = dir / target;
        const std::string name = target.lexically_normal().filename().string();
        // Of several links to one device the shortest name is the tidiest to show.
        std::string& known = links[name];
        if (known.empty() || entry.path().string().size() < known.size())
            known = entry.path().string();
    }
    return links;
}

} // namespace

std::vector<SerialPortInfo> ListSerialPorts()
{
    std::vector<std::string> names;
    for (const char* prefix : {"ttyUSB", "ttyACM", "ttyAMA", "ttyXRUSB", "ttyXR"})
        for (std::string& n : Numbered(prefix))
            names.push_back(n);
    for (std::string& n : Numbered("ttyS"))
        if (HasUart(n))
            names.push_back(n);
    // "ttyXR" also matches what "ttyXRUSB" found only when digits follow directly, so no
    // device is listed twice; still, keep the first of any repeat.
    std::vector<SerialPortInfo> ports;
    const std::map<std::string, std::string> byId = ByIdLinks();
    for (const std::string& name : names) {
        SerialPortInfo info;
        info.Path = DeviceDirectory + "/" + name;
        if (std::any_of(ports.begin(), ports.end(), [&](const SerialPortInfo& p) { return p.Path == info.Path; }))
            continue;
        if (auto it = byId.find(name); it != byId.end())
            info.ById = it->second;
        info.Description = SysfsDescription(name);
        if (info.Description.empty())
            info.Description = UdevDescription(info.Path);
        ports.push_back(info);
    }
    return ports;
}

std::string PortLine(const SerialPortInfo& port)
{
    std::string line = port.Path;
    if (!port.Description.empty())
        line += "  " + port.Description;
    if (!port.ById.empty())
        line += "  (" + port.ById + ")";
    return line;
}

std::string PortListText(const std::vector<SerialPortInfo>& ports)
{
    if (ports.empty())
        return "\nNo serial devices were found on this machine.";
    std::string text = "\nSerial devices on this machine:";
    for (const SerialPortInfo& p : ports)
        text += "\n  " + PortLine(p);
    return text;
}

} // namespace yax
