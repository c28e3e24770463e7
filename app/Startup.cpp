// Reading the command line and the environment into the start-up record, and the texts
// that depend on it (title bar, usage).
#include "app/Startup.h"

#include "options/Options.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace yax {

StartupSettings Startup;

namespace {

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

// A terminal side from a switch: a decimal number from 1 to 500 and nothing else.
bool ScreenSide(const std::string& text, int& side)
{
    if (text.empty() || text.size() > 4)
        return false;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    if (n < kMinScreenSide || n > kMaxScreenSide)
        return false;
    side = n;
    return true;
}

// An argument that looks like a switch ("/X", "/X:value") rather than a path.
bool LooksLikeSwitch(const std::string& arg)
{
    return arg.size() >= 2 && arg[0] == '/' && arg.find('/', 1) == std::string::npos;
}

// The decimal number from the leading digits of text; 0 when there are none.
int LeadingNumber(const std::string& text)
{
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
        if (n > 1000000000)
            break;
    }
    return static_cast<int>(n);
}

std::string Absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    std::error_code ec;
    auto abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

} // namespace

std::string ProgramHome()
{
    if (const char* home = std::getenv("YAXHOME"); home && *home)
        return Absolute(home);
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return Absolute(std::string(data) + "/yax");
    const char* user = std::getenv("HOME");
    return std::string(user && *user ? user : "/tmp") + "/.local/share/yax";
}

void ParseCommandLine(const std::vector<std::string>& args, const std::string& home)
{
    Startup = StartupSettings{};

    if (const char* window = std::getenv("YAXWINDOW")) {
        int cols = 0, rows = 0;
        int got = std::sscanf(window, "%dx%d", &cols, &rows);
        // A size the screen cannot have is left for the defaults (or the switches).
        if (got >= 1 && cols >= kMinScreenSide && cols <= kMaxScreenSide)
            Startup.Columns = cols;
        if (got >= 2 && rows >= kMinScreenSide && rows <= kMaxScreenSide)
            Startup.Rows = rows;
    }

    Startup.ProgramDir = home;
    Startup.StartupScript = home + "/SCRIPT/Startup";

    bool deviceNamed = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string up = arg;
        for (char& c : up)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (up == "--HELP" || up == "-H") {
            Startup.ShowHelp = true;
        } else if (up == "--VERSION") {
            Startup.ShowVersion = true;
        } else if (up == "/C") {
            Startup.SharedPort = true;
        } else if (StartsWith(up, "/CP:")) {
            // A number, or an ISO 8859 part by name ("ISO-8859-5" is 28595, as the
            // desktops number it); whether the system knows it is checked at start.
            std::string page = up.substr(4);
            if (StartsWith(page, "ISO-8859-") || StartsWith(page, "ISO8859-"))
                page = std::to_string(28590 + LeadingNumber(page.substr(page.find('-', 4) + 1)));
            Startup.CodePage = LeadingNumber(page);
            if (page.empty() || page.find_first_not_of("0123456789") != std::string::npos || Startup.CodePage <= 0)
                Startup.Error = "not a code page: " + arg;
        } else if (StartsWith(up, "/D:")) {
            Startup.DebugFlags = LeadingNumber(up.substr(3));
        } else if (StartsWith(up, "/H:")) {
            if (!ScreenSide(up.substr(3), Startup.Rows))
                Startup.Error = "rows must be a number from 1 to 500: " + arg;
        } else if (up == "/M") {
            Startup.StartMinimized = true;
        } else if (StartsWith(up, "/S:")) {
            // The script name keeps the case it was typed with: Linux file names are
            // case-sensitive.
            Startup.StartupScript = Absolute(arg.substr(3));
        } else if (up == "/U") {
            Startup.Unattended = true;
        } else if (StartsWith(up, "/W:")) {
            if (!ScreenSide(up.substr(3), Startup.Columns))
                Startup.Error = "columns must be a number from 1 to 500: " + arg;
        } else if (LooksLikeSwitch(arg)) {
            // An unknown switch is ignored, as older versions did.
        } else if (!arg.empty()) {
            // Anything else names the device: COMn, a name below /dev, or a path.
            Startup.DeviceName = arg;
            deviceNamed = true;
        }
    }

    if (!deviceNamed) {
        if (const char* dev = std::getenv("YAXDEVICE"); dev && *dev)
            Startup.DeviceName = dev;
        else
            Startup.DeviceSearched = true;
    }

    OptionsReset(Opt);
    OptionsModified = true;
}

std::string PrepareProgramHome(const std::string& home)
{
    std::error_code ec;
    for (const char* sub : {"OPTIONS", "SCRIPT", "DOWNLOAD", "UPLOAD", "LOG"}) {
        std::filesystem::create_directories(std::filesystem::path(home) / sub, ec);
        if (ec)
            return "can't create " + (std::filesystem::path(home) / sub).string() + ": " + ec.message();
    }
    if (::chdir(home.c_str()) != 0)
        return "can't change to " + home + ": " + std::strerror(errno);
    return {};
}

std::string TitleText()
{
    std::string title = std::string("YAX ") + kProgramVersion + " ";
    // The device shows whether it was searched for or named: with several adapters
    // plugged in, the title tells which window talks to which line.
    if (!Startup.DeviceName.empty() || Startup.Unattended) {
        std::string suffix = "   (";
        if (!Startup.DeviceName.empty())
            suffix += Startup.DeviceName + "/";
        if (Startup.Unattended)
            suffix += "unattended/";
        suffix.back() = ')';
        title += suffix;
    }
    return title;
}

std::string UsageText()
{
    return "usage: yax [switches] [DEVICE]\n"
           "\n"
           "DEVICE is a serial device: a path such as /dev/ttyUSB0, /dev/ttyACM0 or /dev/ttyS0,\n"
           "or COMn for /dev/ttyS(n-1). Without one, $YAXDEVICE is used; without that, the\n"
           "serial devices of this machine are searched.\n"
           "\n"
           "  /C        share the device with other programs (no lock)\n"
           "  /CP:n     code page of the terminal screen (default 437)\n"
           "  /D:n      debug switches (8 keys, 16 read trace, 32 write trace, 64 trace in transfers)\n"
           "  /H:n      terminal rows (default 24)\n"
           "  /M        start minimised\n"
           "  /S:file   start-up script (default SCRIPT/Startup in the program's home)\n"
           "  /U        unattended: no message boxes, every question answered yes\n"
           "  /W:n      terminal columns (default 80)\n"
           "  --help    this text\n"
           "  --version the program's version\n"
           "\n"
           "Environment: YAXDEVICE (device), YAXWINDOW (COLUMNSxROWS, e.g. 80x25),\n"
           "YAXHOME (the program's home, default ~/.local/share/yax).\n";
}

} // namespace yax
