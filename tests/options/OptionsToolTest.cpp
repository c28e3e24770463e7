// The options tool, run as users run it: the real binary on real files.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sys/wait.h>

namespace yax {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct ToolRun {
    int Code;
    std::string Out;
};

// Runs the tool with arguments (each quoted for the shell), standard error joined to
// the output.
ToolRun Tool(const std::vector<std::string>& args)
{
    std::string cmd = YAX_OPTIONS_TOOL;
    for (const auto& a : args) {
        cmd += " '";
        for (char c : a)
            cmd += c == '\'' ? std::string("'\\''") : std::string(1, c);
        cmd += "'";
    }
    cmd += " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int status = ::pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class OptionsToolTest : public ::testing::Test {
protected:
    std::string File(const char* version)
    {
        std::string f = dir.Path(std::string("opts-") + version);
        EXPECT_EQ(0, Tool({"reset", f}).Code);
        std::string sig = std::string("Signature=\"YAX ") + version + "\\x00\\x1A\"";
        EXPECT_EQ(0, Tool({"set", f, sig}).Code);
        return f;
    }
    TempDir dir;
};

TEST_F(OptionsToolTest, ShowsFieldsByName)
{
    std::string f = dir.Path("std");
    ASSERT_EQ(0, Tool({"reset", f}).Code);
    ToolRun r = Tool({"show", f, "Baud", "LogName", "CostPerUnit"});
    EXPECT_EQ(0, r.Code);
    EXPECT_EQ("Baud = 2400\nLogName = \"Y_&m_&d.LOG\"\nCostPerUnit = \"23\"\n", r.Out);
    ToolRun bad = Tool({"show", f, "NoSuchField"});
    EXPECT_EQ(2, bad.Code);
    EXPECT_NE(std::string::npos, bad.Out.find("no such field: NoSuchField"));
}

TEST_F(OptionsToolTest, UpgradesOldFilesWhenSavingThemAgain)
{
    struct Case {
        const char* version;
        std::vector<std::string> set;
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {"1.10", {"LedMode=0", "Beep=1"},
         {"Signature = \"YAX 1.32\\x00\\x1A", "LedMode = 2", "Beep = 2", "Printer = \"prn\"", "TopAfterTransfer = 1"}},
        {"1.13", {"ColorForeground=3", "Beep=0"}, {"ColorForeground = 3", "Beep = 1", "TopAfterTransfer = 1"}},
        {"1.22", {"TimeCritical=1", "Beep=1"}, {"TimeCritical = 0", "Beep = 1", "TopAfterTransfer = 0"}},
        {"1.30", {"DialPrefix=\"atd\"", "TimeCritical=1"}, {"DialPrefix = \"ATDT\"", "TimeCritical = 1"}},
        {"1.31", {"DialPrefix=\"ATD\""}, {"DialPrefix = \"ATD\""}},
        {"2.00", {"LedMode=0", "Beep=1"}, {"LedMode = 0", "Beep = 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        std::string f = File(c.version);
        std::vector<std::string> setArgs = {"set", f};
        setArgs.insert(setArgs.end(), c.set.begin(), c.set.end());
        ASSERT_EQ(0, Tool(setArgs).Code);
        std::string out = dir.Path("upgraded");
        ASSERT_EQ(0, Tool({"upgrade", f, out}).Code);
        ToolRun shown = Tool({"show", out});
        ASSERT_EQ(0, shown.Code);
        for (const auto& line : c.expect)
            EXPECT_NE(std::string::npos, shown.Out.find(line)) << line << "\n" << shown.Out;
        EXPECT_NE(std::string::npos, shown.Out.find("Signature = \"YAX 1.32"));
    }
}

TEST_F(OptionsToolTest, RefusesBrokenFiles)
{
    std::string good = dir.Path("good");
    ASSERT_EQ(0, Tool({"reset", good}).Code);
    std::string image = ReadFile(good);
    ASSERT_EQ(6932u, image.size());

    WriteFile(dir.Path("short"), image.substr(0, 6931));
    WriteFile(dir.Path("long"), image + "Z");
    std::string magic = image;
    magic[1] = 'B';
    WriteFile(dir.Path("magic"), magic);

    for (const char* name : {"short", "magic"}) {
        ToolRun r = Tool({"show", dir.Path(name)});
        EXPECT_EQ(1, r.Code) << name;
        EXPECT_NE(std::string::npos, r.Out.find("Can't use this opts file")) << name;
    }
    ToolRun r = Tool({"show", dir.Path("long"), "Baud"});
    EXPECT_EQ(0, r.Code);
    EXPECT_EQ("Baud = 2400\n", r.Out);

    // Saved again, the longer file is cut to the record's size.
    ASSERT_EQ(0, Tool({"upgrade", dir.Path("long")}).Code);
    EXPECT_EQ(image, ReadFile(dir.Path("long")));
}

TEST_F(OptionsToolTest, SetRefusesValuesThatDoNotFit)
{
    std::string f = dir.Path("f");
    ASSERT_EQ(0, Tool({"reset", f}).Code);
    EXPECT_EQ(2, Tool({"set", f, "Password=\"123456789\""}).Code);
    EXPECT_EQ(2, Tool({"set", f, "Baud=fast"}).Code);
    EXPECT_EQ(0, Tool({"set", f, "Password=\"12345678\""}).Code);
    EXPECT_EQ("Password = \"12345678\"\n", Tool({"show", f, "Password"}).Out);
}

} // namespace
} // namespace yax
