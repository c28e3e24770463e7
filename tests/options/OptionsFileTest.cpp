// Loading and saving options files: refusals, version upgrades, the signature and the
// reserved bytes.
#include "options/OptionsFile.h"

#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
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

TEST_F(OptionsFileTest, RefusedFilesLeaveTheRecordAlone)
{
    struct Case {
        const char* what;
        std::string data;
    };
    std::string wrongMagic = Image("1.32");
    wrongMagic[0] = 'Z';
    const Case cases[] = {
        {"6931 bytes", Image("1.32").substr(0, 6931)},
        {"empty", ""},
        {"wrong magic", wrongMagic},
        {"version 0.95", Image("0.95")},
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
        EXPECT_EQ("", CurrentOptionsFile);
        EXPECT_TRUE(desktop.Logged("box:Error:YAX :Can't use this opts file"));
    }
}

TEST_F(OptionsFileTest, MissingFileFailsSilently)
{
    CurrentOptionsFile = "before";
    EXPECT_EQ(1, OptionsLoad(dir.Path("nothing").c_str()));
    EXPECT_EQ("", CurrentOptionsFile);
    EXPECT_TRUE(desktop.Log.empty());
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

TEST_F(OptionsFileTest, SaveFailureClearsTheCurrentFile)
{
    CurrentOptionsFile = "x";
    EXPECT_EQ(1, OptionsSave(dir.Path("no/such/dir/f").c_str()));
    EXPECT_EQ("", CurrentOptionsFile);
    // A directory is no options file either.
    CurrentOptionsFile = "x";
    EXPECT_EQ(1, OptionsSave(dir.Path().c_str()));
}

TEST_F(OptionsFileTest, FileWithPasswordIsPrivate)
{
    SetText(Opt.Password, "secret");
    ASSERT_EQ(0, OptionsSave(dir.Path("f").c_str()));
    struct stat st{};
    ASSERT_EQ(0, ::stat(dir.Path("f").c_str(), &st));
    EXPECT_EQ(0, st.st_mode & 077);
}

TEST_F(OptionsFileTest, DialogsAskAndCancel)
{
    // Load with a dialog: the chosen file is loaded; a cancelled dialog forgets the
    // current file and counts as success.
    WriteFile(dir.Path("picked"), Image("1.32", [](Options& o) { o.Baud = 300; }));
    desktop.FileAnswers.push_back(dir.Path("picked"));
    EXPECT_EQ(0, OptionsLoad(nullptr));
    EXPECT_EQ(300, Opt.Baud);
    EXPECT_TRUE(desktop.Logged("open-dialog:Load Options:"));

    CurrentOptionsFile = "x";
    EXPECT_EQ(0, OptionsLoad(nullptr));
    EXPECT_EQ("", CurrentOptionsFile);

    // Save As starts at the options directory when no file is current.
    desktop.Log.clear();
    EXPECT_EQ(0, OptionsSave(nullptr));
    EXPECT_TRUE(desktop.Logged("save-dialog:Save Options:"));
}

} // namespace
} // namespace yax
