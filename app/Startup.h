// The start-up record: what the command line and the environment asked for. It is
// filled once, before the options record, and read by every subsystem that depends on
// the device, the terminal size, the code page or the debug switches.
#pragma once

#include <string>
#include <vector>

namespace yax {

// Debug switch bits (the "/D:" value).
constexpr int kDebugKeys = 0x08;        // echo keyboard messages to the screen
constexpr int kDebugReadTrace = 0x10;   // trace every byte read from the port
constexpr int kDebugWriteTrace = 0x20;  // trace every block written to the port
constexpr int kDebugTraceInTransfer = 0x40; // keep the write trace during a transfer's own trace

struct StartupSettings {
    std::string ProgramDir;          // the program's home directory (absolute)
    std::string DeviceName;          // "COMn", a /dev path or empty
    bool DeviceSearched = false;     // no device was named: the port was searched
    int Columns = 80;
    int Rows = 24;
    int CodePage = 437;
    int DebugFlags = 0;
    bool SharedPort = false;         // "/C"
    bool StartMinimized = false;     // "/M"
    bool Unattended = false;         // "/U"
    std::string StartupScript;       // "/S:" or ProgramDir/SCRIPT/Startup
    bool ShowHelp = false;           // --help
    bool ShowVersion = false;        // --version
    std::string Error;               // a bad argument: the program prints it with the usage
};

// The terminal size the program accepts from "/W:", "/H:" and YAXWINDOW.
constexpr int kMinScreenSide = 1;
constexpr int kMaxScreenSide = 500;

extern StartupSettings Startup;

constexpr const char* kProgramVersion = "1.32";

// Reads the environment and the arguments (argv[0] is the program) into Startup and
// resets the options record to its defaults. home is the program's home directory.
void ParseCommandLine(const std::vector<std::string>& args, const std::string& home);

// The program's home directory: $YAXHOME, else $XDG_DATA_HOME/yax, else ~/.local/share/yax.
std::string ProgramHome();

// Creates the program's home with its folders (OPTIONS, SCRIPT, DOWNLOAD, UPLOAD, LOG)
// and makes it the current directory. Returns an error text, empty on success.
std::string PrepareProgramHome(const std::string& home);

// The title-bar text, with the suffix for a searched port and unattended mode.
std::string TitleText();

// The usage text printed by --help.
std::string UsageText();

} // namespace yax
