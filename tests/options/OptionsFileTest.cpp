// Loading and saving options files: refusals, version upgrades, the signature and the
// reserved bytes.
#include "options/OptionsFile.h"
#include "options/OptionsFields.h"
#include "options/OptionsLimits.h"

#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace yax {
namespace {

using test::ReadFile;
using test::ScriptedDesktop;
using test::TempDir;
using test::WriteFile;

// The image of a default record claiming the given version, after an edit.
template <typename Edit>
std::string Image(const char* version, Edit edit)
{
    Options o;
    OptionsReset(o);
    std::memcpy(o.Signature + 4, version, 4);
    edit(o);
    return std::string(reinterpret_cast<const char*>(&o), sizeof o);
}

std::string Image(const char* version)
{
    return Image(version, [](Options&) {});
}

class OptionsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OptionsReset(Opt);
        CurrentOptionsFile.clear();
    }
    ScriptedDesktop desktop;
    TempDir dir;
};

TEST_F(OptionsFileTest, RefusedFilesLeaveTheRecordAndTheCurrentFileAlone)
{
    struct Case {
        const char* what;
        std::string data;
        const char* reason;
    };
    std::string wrongMagic = Image("1.32");
    wrongMagic[0] = 'Z';
    const Case cases[] = {
        {"6931 bytes", Image("1.32").substr(0, 6931), "too short (6931 bytes"},
        {"empty", "", "too short (0 bytes"},
        {"wrong magic", wrongMagic, "not an options file"},
        {"version 0.95", Image("0.95"), "version 0.95 is older than 0.96"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        desktop.Log.clear();
        OptionsReset(Opt);
        Opt.Baud = 1234;
        CurrentOptionsFile = "before";
        WriteFile(dir.Path("f"), c.data);
        EXPECT_EQ(1, OptionsLoad(dir.Path("f").c_str()));
        EXPECT_EQ(1234, Opt.Baud);
        EXPECT_EQ("before", CurrentOptionsFile);
        EXPECT_TRUE(desktop.Logged("box:Error:YAX :Can't use this opts file\n" + dir.Path("f") + ": " + c.reason))
            << (desktop.Log.empty() ? "" : desktop.Log.back());
    }
}

TEST_F(OptionsFileTest, FilesThatCannotBeReadSayWhy)
{
    // A missing file is silent (the first start has none); a folder or a FIFO is
    // refused with its reason, and a FIFO without a writer does not hang the load.
    CurrentOptionsFile = "before";
    EXPECT_EQ(1, OptionsLoad(dir.Path("nothing").c_str()));
    EXPECT_EQ("before", CurrentOptionsFile);
    EXPECT_TRUE(desktop.Log.empty());
    EXPECT_NE(std::string::npos, OptionsError.find("No such file"));

    EXPECT_EQ(1, OptionsLoad(dir.Path().c_str()));
    EXPECT_TRUE(desktop.Logged("box:Error:YAX :can't open " + dir.Path() + ": Is a directory"));

    ASSERT_EQ(0, ::mkfifo(dir.Path("fifo").c_str(), 0600));
    EXPECT_EQ(1, OptionsLoad(dir.Path("fifo").c_str()));
    EXPECT_TRUE(desktop.Logged("box:Error:YAX :Can't use this opts file\n" + dir.Path("fifo") + ": too short"));
    EXPECT_EQ("before", CurrentOptionsFile);
}

TEST_F(OptionsFileTest, LoadedTextsEndWithinTheirFields)
{
    // A crafted file fills every text field to its last byte; after loading, each one
    // ends inside its field, so no reader runs into the next field or past the record.
    Options o;
    OptionsReset(o);
    auto* bytes = reinterpret_cast<unsigned char*>(&o);
    for (const OptionField& f : OptionFields())
        if (f.Type == FieldType::Text && f.Offset != 0)
            std::memset(bytes + f.Offset, 'A', f.Size);
    WriteFile(dir.Path("f"), std::string(reinterpret_cast<const char*>(&o), sizeof o));
    ASSERT_EQ(0, OptionsLoad(dir.Path("f").c_str()));
    const auto* loaded = reinterpret_cast<const char*>(&Opt);
    for (const OptionField& f : OptionFields()) {
        if (f.Type != FieldType::Text || f.Offset == 0)
            continue;
        SCOPED_TRACE(f.Name);
        EXPECT_EQ(f.Size - 1, ::strnlen(loaded + f.Offset, f.Size));
    }
    EXPECT_STREQ(std::string(64, 'A').c_str(), Opt.LogName);
    EXPECT_STREQ("AAAA", Opt.CostPerUnit());
}

TEST_F(OptionsFileTest, NumbersThatWouldStopTheProgramAreClamped)
{
    struct Case {
        const char* what;
        std::function<void(Options&)> set;
        std::function<bool(const Options&)> check;
        const char* message;
    };
    const Case cases[] = {
        {"huge capture", [](Options& o) { o.CaptureSizeK = INT32_MAX; },
         [](const Options& o) { return o.CaptureSizeK == kCaptureSizeMaxK; }, "Capture size (K) 2147483647"},
        {"negative capture", [](Options& o) { o.CaptureSizeK = -1; },
         [](const Options& o) { return o.CaptureSizeK == 128; }, "Capture size (K) -1"},
        {"break of days", [](Options& o) { o.BreakTime = INT32_MAX; },
         [](const Options& o) { return o.BreakTime == kBreakTimeMaxMs; }, "Break time (ms)"},
        {"negative char delay", [](Options& o) { o.AsciiCharDelay = INT32_MIN; },
         [](const Options& o) { return o.AsciiCharDelay == 0; }, "Character delay (ms)"},
        {"largest capture kept", [](Options& o) { o.CaptureSizeK = kCaptureSizeMaxK; },
         [](const Options& o) { return o.CaptureSizeK == kCaptureSizeMaxK; }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        desktop.Log.clear();
        WriteFile(dir.Path("f"), Image("1.32", c.set));
        ASSERT_EQ(0, OptionsLoad(dir.Path("f").c_str()));
        EXPECT_TRUE(c.check(Opt));
        if (c.message)
            EXPECT_TRUE(desktop.Logged("box:Warning:YAX :" + dir.Path("f") + ": " + c.message));
        else
            EXPECT_TRUE(desktop.Log.empty());
    }
    // The upgrade of an old file does not overflow a damaged bell value.
    WriteFile(dir.Path("f"), Image("1.13", [](Options& o) { o.Beep = INT32_MAX; }));
    ASSERT_EQ(0, OptionsLoad(dir.Path("f").c_str()));
    EXPECT_EQ(INT32_MAX, Opt.Beep);
}

TEST_F(OptionsFileTest, LongerFileLoadsItsFirstImage)
{
    std::string data = Image("1.32", [](Options& o) { o.Baud = 9600; }) + "X";
    ASSERT_EQ(6933u, data.size());
    WriteFile(dir.Path("f"), data);
    EXPECT_EQ(0, OptionsLoad(dir.Path("f").c_str()));
    EXPECT_EQ(9600, Opt.Baud);
    EXPECT_EQ(dir.Path("f"), CurrentOptionsFile);
}

TEST_F(OptionsFileTest, VersionUpgrades)
{
    // Each file starts from values an old version could hold; the loader brings them up
    // to date by the rules of its version.
    auto old = [](Options& o) {
        o.LedMode = 0;
        o.ColorBackground = 3;
        o.ColorForeground = 4;
        o.ColorItalic = 5;
        o.ColorBlink = 6;
        o.TopAfterTransfer = 0;
        o.Beep = 0;
        SetText(o.Printer, "LPT1");
        o.TimeCritical = 1;
        SetText(o.DialPrefix, "atd");
    };
    struct Expect {
        const char* version;
        int ledMode;
        int colorBackground;
        int topAfterTransfer;
        int beep;
        const char* printer;
        int timeCritical;
        const char* dialPrefix;
    };
    const Expect cases[] = {
        {"0.96", 2, 0, 1, 1, "prn", 0, "ATDT"},
        {"1.10", 2, 0, 1, 1, "prn", 0, "ATDT"},
        {"1.12", 2, 0, 1, 1, "prn", 0, "ATDT"},
        {"1.13", 2, 3, 1, 1, "prn", 0, "ATDT"},
        {"1.22", 2, 3, 0, 0, "prn", 0, "ATDT"},
        {"1.30", 0, 3, 0, 0, "LPT1", 1, "ATDT"},
        {"1.31", 0, 3, 0, 0, "LPT1", 1, "atd"},
        {"1.32", 0, 3, 0, 0, "LPT1", 1, "atd"},
        {"2.00", 0, 3, 0, 0, "LPT1", 1, "atd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        WriteFile(dir.Path("f"), Image(c.version, old));
        ASSERT_EQ(0, OptionsLoad(dir.Path("f").c_str()));
        EXPECT_EQ(c.ledMode, Opt.LedMode);
        EXPECT_EQ(c.colorBackground, Opt.ColorBackground);
        EXPECT_EQ(c.topAfterTransfer, Opt.TopAfterTransfer);
        EXPECT_EQ(c.beep, Opt.Beep);
        EXPECT_STREQ(c.printer, Opt.Printer);
        EXPECT_EQ(c.timeCritical, Opt.TimeCritical);
        EXPECT_STREQ(c.dialPrefix, Opt.DialPrefix);
    }
}

TEST_F(OptionsFileTest, SaveRewritesSignatureAndKeepsReservedBytes)
{
    std::string data = Image("1.10");
    data[100] = 'R';   // reserved bytes inside the record
    data[3600] = 'S';
    WriteFile(dir.Path("old"), data);
    ASSERT_EQ(0, OptionsLoad(dir.Path("old").c_str()));
    ASSERT_EQ(0, OptionsSave(dir.Path("new").c_str()));
    EXPECT_EQ(dir.Path("new"), CurrentOptionsFile);
    std::string saved = ReadFile(dir.Path("new"));
    ASSERT_EQ(6932u, saved.size());
    EXPECT_EQ(0, std::memcmp(saved.data(), "YAX 1.32\0\x1A", 10));
    EXPECT_EQ('R', saved[100]);
    EXPECT_EQ('S', saved[3600]);
}

TEST_F(OptionsFileTest, SaveThenLoadRoundTripsEveryByte)
{
    Opt.Baud = 14400;
    SetText(Opt.Macros[7], "hello^M");
    ASSERT_EQ(0, OptionsSave(dir.Path("f").c_str()));
    Options saved = Opt;
    OptionsReset(Opt);
    ASSERT_EQ(0, OptionsLoad(dir.Path("f").c_str()));
    EXPECT_EQ(0, std::memcmp(&saved, &Opt, sizeof Opt));
}

TEST_F(OptionsFileTest, FailedSaveKeepsTheOldFileWhole)
{
    // The old file is replaced only once the new one is complete: a save that fails
    // half-way (here the file-size limit) leaves it as it was, and says why.
    Opt.Baud = 300;
    ASSERT_EQ(0, OptionsSave(dir.Path("f").c_str()));
    const std::string before = ReadFile(dir.Path("f"));

    Opt.Baud = 9600;
    CurrentOptionsFile = "current";
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const int result = OptionsSave(dir.Path("f").c_str());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(1, result);
    EXPECT_EQ(dir.Path("f") + ": File too large", OptionsError);
    EXPECT_EQ(before, ReadFile(dir.Path("f")));
    EXPECT_EQ("current", CurrentOptionsFile);
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(1, entries);

    // Folders and missing folders are refused with their reasons.
    EXPECT_EQ(1, OptionsSave(dir.Path("no/such/dir/f").c_str()));
    EXPECT_EQ(dir.Path("no/such/dir/f") + ": No such file or directory", OptionsError);
    EXPECT_EQ(1, OptionsSave(dir.Path().c_str()));
    EXPECT_EQ(dir.Path() + ": Is a directory", OptionsError);
    EXPECT_EQ("current", CurrentOptionsFile);
}

TEST_F(OptionsFileTest, FilePermissions)
{
    struct stat st{};
    // A password makes the file private, also one that existed with wider permissions.
    WriteFile(dir.Path("f"), "old");
    ::chmod(dir.Path("f").c_str(), 0644);
    SetText(Opt.Password, "secret");
    ASSERT_EQ(0, OptionsSave(dir.Path("f").c_str()));
    ASSERT_EQ(0, ::stat(dir.Path("f").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    // Without one, a file keeps the permissions it had.
    SetText(Opt.Password, "");
    ::chmod(dir.Path("f").c_str(), 0640);
    ASSERT_EQ(0, OptionsSave(dir.Path("f").c_str()));
    ASSERT_EQ(0, ::stat(dir.Path("f").c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777);
    // A symbolic link stays a link; its target gets the new content.
    ::symlink(dir.Path("f").c_str(), dir.Path("link").c_str());
    Opt.Baud = 57600;
    ASSERT_EQ(0, OptionsSave(dir.Path("link").c_str()));
    ASSERT_EQ(0, ::lstat(dir.Path("link").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    OptionsReset(Opt);
    ASSERT_EQ(0, OptionsLoad(dir.Path("f").c_str()));
    EXPECT_EQ(57600, Opt.Baud);
}

TEST_F(OptionsFileTest, DialogsAskAndCancel)
{
    // Load with a dialog: the chosen file is loaded; a cancelled dialog changes nothing.
    WriteFile(dir.Path("picked"), Image("1.32", [](Options& o) { o.Baud = 300; }));
    desktop.FileAnswers.push_back(dir.Path("picked"));
    EXPECT_EQ(0, OptionsLoad(nullptr));
    EXPECT_EQ(300, Opt.Baud);
    EXPECT_TRUE(desktop.Logged("open-dialog:Load Options:"));

    CurrentOptionsFile = "x";
    Opt.Baud = 1200;
    EXPECT_EQ(kOptionsCancelled, OptionsLoad(nullptr));
    EXPECT_EQ("x", CurrentOptionsFile);
    EXPECT_EQ(1200, Opt.Baud);

    // Save As starts at the options directory when no file is current; cancelled, it
    // saves nothing and forgets nothing.
    desktop.Log.clear();
    CurrentOptionsFile.clear();
    EXPECT_EQ(kOptionsCancelled, OptionsSave(nullptr));
    EXPECT_TRUE(desktop.Logged("save-dialog:Save Options:"));
    EXPECT_EQ("", CurrentOptionsFile);
}

} // namespace
} // namespace yax
