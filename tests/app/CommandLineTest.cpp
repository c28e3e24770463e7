// The command line, the environment and the title text.
#include "app/Startup.h"
#include "options/Options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace yax {
namespace {

// Sets YAXWINDOW and YAXDEVICE for one case, where a null value removes the variable, and removes
// both when the guard is destroyed so that no case leaks its environment into the next case or
// test.
struct EnvGuard {
    EnvGuard(const char* window, const char* device)
    {
        Set("YAXWINDOW", window);
        Set("YAXDEVICE", device);
    }
    ~EnvGuard()
    {
        ::unsetenv("YAXWINDOW");
        ::unsetenv("YAXDEVICE");
    }
    static void Set(const char* name, const char* value)
    {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
};

// One row of the table: the environment values, the arguments that follow the program name, and
// the expected columns, rows, device name, device search flag and whether an error text is
// expected (false unless given).
struct Case {
    const char* what;
    const char* window;
    const char* device;
    std::vector<std::string> args;
    int columns;
    int rows;
    std::string deviceName;
    bool searched;
    bool error = false;
};

TEST(CommandLine, SizesAndDevices)
{
    // The defaults are 80 by 24; when no device is named the name stays empty and the device is
    // searched for. A bad size argument leaves the default and sets an error, while an
    // out-of-range YAXWINDOW size is ignored without one.
    const Case cases[] = {
        {"sizes and port", nullptr, nullptr, {"/w:132", "/h:43", "com2"}, 132, 43, "com2", false},
        {"environment size, argument row", "100x30", nullptr, {"/H:50"}, 100, 50, "", true},
        {"later argument wins", nullptr, nullptr, {"/W:90", "/w:100", "COM1", "com3"}, 100, 24, "com3", false},
        {"unknown switches ignored", nullptr, nullptr, {"/X", "/CPX"}, 80, 24, "", true},
        {"any other argument is the device", nullptr, nullptr, {"FOO"}, 80, 24, "FOO", false},
        {"name below /dev", nullptr, nullptr, {"ttyUSB1"}, 80, 24, "ttyUSB1", false},
        {"path outside /dev", nullptr, nullptr, {"/tmp/line"}, 80, 24, "/tmp/line", false},
        {"relative path", nullptr, nullptr, {"./line"}, 80, 24, "./line", false},
        {"COM prefix taken verbatim", nullptr, nullptr, {"COM1:"}, 80, 24, "COM1:", false},
        {"device path", nullptr, nullptr, {"/dev/ttyUSB0"}, 80, 24, "/dev/ttyUSB0", false},
        {"environment device", nullptr, "/dev/ttyACM0", {}, 80, 24, "/dev/ttyACM0", false},
        {"argument beats environment", nullptr, "COM4", {"com1"}, 80, 24, "com1", false},
        {"largest size", nullptr, nullptr, {"/W:500", "/H:1"}, 500, 1, "", true},
        {"columns not a number", nullptr, nullptr, {"/W:abc"}, 80, 24, "", true, true},
        {"rows with a tail", nullptr, nullptr, {"/H:25x"}, 80, 24, "", true, true},
        {"no columns", nullptr, nullptr, {"/W:0"}, 80, 24, "", true, true},
        {"too many rows", nullptr, nullptr, {"/H:501"}, 80, 24, "", true, true},
        {"huge columns", nullptr, nullptr, {"/W:99999999999"}, 80, 24, "", true, true},
        {"environment size out of range kept out", "0x9999", nullptr, {}, 80, 24, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnvGuard env(c.window, c.device);
        // The vector starts with the program name, as the argument list main receives does.
        std::vector<std::string> args = {"yax"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ParseCommandLine(args, "/home/u/.local/share/yax");
        EXPECT_EQ(c.columns, Startup.Columns);
        EXPECT_EQ(c.rows, Startup.Rows);
        EXPECT_EQ(c.deviceName, Startup.DeviceName);
        EXPECT_EQ(c.searched, Startup.DeviceSearched);
        // Streaming the error text shows it in the failure message when this check fails.
        EXPECT_EQ(c.error, !Startup.Error.empty()) << Startup.Error;
    }
}

// A code page is given as a number or as an ISO-8859 name in either spelling, which maps to its
// Windows number (ISO-8859-5 to 28595); an empty, non-numeric or tailed value is an error.
TEST(CommandLine, CodePages)
{
    // A device comes from the environment so that these cases never fall back to searching for
    // one.
    EnvGuard env(nullptr, "COM1");
    struct PageCase {
        const char* arg;
        int page;
        bool error;
    };
    const PageCase cases[] = {
        {"/CP:866", 866, false}, {"/cp:1251", 1251, false}, {"/CP:ISO-8859-5", 28595, false},
        {"/CP:iso8859-2", 28592, false}, {"/CP:", 0, true}, {"/CP:abc", 0, true}, {"/CP:85x", 85, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        ParseCommandLine({"yax", c.arg}, "/h");
        EXPECT_EQ(c.error, !Startup.Error.empty()) << Startup.Error;
        if (!c.error) {
            EXPECT_EQ(c.page, Startup.CodePage);
        }
    }
}

TEST(CommandLine, Switches)
{
    EnvGuard env(nullptr, "COM1");
    // With no /s switch, the startup script defaults to the SCRIPT folder of the program home.
    ParseCommandLine({"yax", "/c", "/cp:850", "/d:48", "/m", "/u"}, "/h");
    EXPECT_TRUE(Startup.SharedPort);
    EXPECT_EQ(850, Startup.CodePage);
    EXPECT_EQ(48, Startup.DebugFlags);
    EXPECT_TRUE(Startup.StartMinimized);
    EXPECT_TRUE(Startup.Unattended);
    EXPECT_EQ("/h/SCRIPT/Startup", Startup.StartupScript);

    // "/CX" is not "/C"; a switch must match exactly.
    ParseCommandLine({"yax", "/CX", "/MM"}, "/h");
    EXPECT_FALSE(Startup.SharedPort);
    EXPECT_FALSE(Startup.StartMinimized);
    // 437 shows that each parse starts again from the defaults rather than keeping 850 from the
    // previous call.
    EXPECT_EQ(437, Startup.CodePage);
}

TEST(CommandLine, ScriptNameKeepsItsCase)
{
    EnvGuard env(nullptr, "COM1");
    // The script name is stored exactly as typed, upper-case letters included.
    ParseCommandLine({"yax", "/s:/home/u/Scripts/Login.scr"}, "/h");
    EXPECT_EQ("/home/u/Scripts/Login.scr", Startup.StartupScript);
    // A relative name is made absolute before the program changes to its home.
    ParseCommandLine({"yax", "/S:my.scr"}, "/h");
    ASSERT_FALSE(Startup.StartupScript.empty());
    EXPECT_EQ('/', Startup.StartupScript[0]);
    // Only the start and the tail are checked because the absolute prefix depends on the test's
    // working directory.
    EXPECT_EQ("my.scr", Startup.StartupScript.substr(Startup.StartupScript.size() - 6));
}

TEST(CommandLine, ResetsOptionsAndMarksThemModified)
{
    EnvGuard env(nullptr, "COM1");
    // A non-default baud rate shows that parsing resets the options to their defaults (2400) and
    // flags them as modified.
    Opt.Baud = 1;
    OptionsModified = false;
    ParseCommandLine({"yax"}, "/h");
    EXPECT_EQ(2400, Opt.Baud);
    EXPECT_TRUE(OptionsModified);
}

TEST(CommandLine, HelpAndVersion)
{
    EnvGuard env(nullptr, "COM1");
    ParseCommandLine({"yax", "--help"}, "/h");
    EXPECT_TRUE(Startup.ShowHelp);
    ParseCommandLine({"yax", "--version"}, "/h");
    EXPECT_TRUE(Startup.ShowVersion);
    // The usage text gives a Linux device path as its example.
    EXPECT_NE(std::string::npos, UsageText().find("/dev/ttyUSB0"));
}

TEST(ProgramHome, PreparedWithItsFolders)
{
    char tmpl[] = "/tmp/yaxhome.XXXXXX";
    // mkdtemp gives a fresh directory; the home lies two levels below it, so preparing it must
    // also create the missing parents.
    std::string base = ::mkdtemp(tmpl);
    std::string home = base + "/share/yax";
    auto cwd = std::filesystem::current_path();
    // An empty string means success, after which the working directory is the home itself.
    EXPECT_EQ("", PrepareProgramHome(home));
    EXPECT_EQ(std::filesystem::path(home), std::filesystem::current_path());
    for (const char* sub : {"OPTIONS", "SCRIPT", "DOWNLOAD", "UPLOAD", "LOG"})
        EXPECT_TRUE(std::filesystem::is_directory(home + "/" + sub)) << sub;
    // The working directory is restored because PrepareProgramHome changed it.
    std::filesystem::current_path(cwd);
    // A home below a file cannot be made.
    std::string blocked = base + "/file";
    { std::ofstream(blocked) << "x"; }
    // A non-empty text reports the failure when part of the path is a regular file.
    EXPECT_NE("", PrepareProgramHome(blocked + "/yax"));
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(base);
}

// Precedence is YAXHOME as given, then XDG_DATA_HOME plus "/yax", then HOME plus
// "/.local/share/yax"; each variable is unset before the next check so the lookup falls through.
TEST(ProgramHome, FromTheEnvironment)
{
    ::setenv("YAXHOME", "/srv/yax", 1);
    EXPECT_EQ("/srv/yax", ProgramHome());
    ::unsetenv("YAXHOME");
    ::setenv("XDG_DATA_HOME", "/x/data", 1);
    EXPECT_EQ("/x/data/yax", ProgramHome());
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ("/home/u/.local/share/yax", ProgramHome());
}

// The title is "YAX 1.32 ", followed, when there is a device or unattended mode, by three more
// spaces and a parenthesis holding the device name, "unattended", or both joined by "/"; the
// search flag never changes it.
TEST(TitleText, Suffixes)
{
    struct TitleCase {
        bool searched;
        bool unattended;
        const char* device;
        const char* title;
    };
    const TitleCase cases[] = {
        {false, false, "com2", "YAX 1.32    (com2)"},
        {false, false, "", "YAX 1.32 "},
        {true, false, "com2", "YAX 1.32    (com2)"},
        {false, true, "COM1", "YAX 1.32    (COM1/unattended)"},
        {false, true, "", "YAX 1.32    (unattended)"},
        {true, true, "com1", "YAX 1.32    (com1/unattended)"},
        {true, false, "/dev/ttyUSB0", "YAX 1.32    (/dev/ttyUSB0)"},
    };
    for (const auto& c : cases) {
        // The settings are cleared for every case so that no field of the previous case reaches
        // this one.
        Startup = StartupSettings{};
        Startup.DeviceSearched = c.searched;
        Startup.Unattended = c.unattended;
        Startup.DeviceName = c.device;
        EXPECT_EQ(c.title, TitleText());
    }
}

} // namespace
} // namespace yax
