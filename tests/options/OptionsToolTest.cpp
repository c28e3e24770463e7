// The options tool, run as users run it: the real binary on real files.
#include "options/OptionsFields.h"
#include "options/Options.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>

namespace yax {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Code is the tool's exit status, or -1 if it did not exit normally (for example, killed by a
// signal). Out is everything it printed.
struct ToolRun {
    int Code;
    std::string Out;
};

// Runs the tool with arguments (each quoted for the shell), standard error joined to
// the output.
ToolRun Tool(const std::vector<std::string>& args)
{
    // Each argument goes inside single quotes, and an embedded quote becomes '\'' (close the
    // quote, add an escaped quote, reopen). This way any text, including one with spaces or
    // quotes, reaches the tool unchanged.
    std::string cmd = YAX_OPTIONS_TOOL;
    for (const auto& a : args) {
        cmd += " '";
        for (char c : a)
            cmd += c == '\'' ? std::string("'\\''") : std::string(1, c);
        cmd += "'";
    }
    // 2>&1 folds error messages into Out, which lets the tests search for refusal texts.
    cmd += " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    std::size_t n;
    // Reads until the pipe closes. pclose then waits for the tool and returns its wait status,
    // which WIFEXITED and WEXITSTATUS decode.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int status = ::pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class OptionsToolTest : public ::testing::Test {
protected:
    // A file as an older version wrote it: default values of that version's fields,
    // then the given edits ("Field=value").
    std::string File(const char* version, const std::vector<std::string>& edits = {})
    {
        Options o;
        OptionsReset(o);
        // Signature bytes 4 to 7 hold the version text, so "1.10" turns "YAX 1.32" into "YAX
        // 1.10". The rest of the record keeps the defaults OptionsReset wrote.
        std::memcpy(o.Signature + 4, version, 4);
        for (const auto& edit : edits) {
            // The split is at the first '=', so a value may itself contain '='.
            auto eq = edit.find('=');
            const OptionField* f = FindOptionField(edit.substr(0, eq));
            // Fails on an unknown name or a value that does not fit. A broken case then shows up
            // here rather than as a puzzling upgrade result.
            EXPECT_TRUE(f && SetFieldValue(o, *f, edit.substr(eq + 1))) << edit;
        }
        // The path depends only on the version, so two calls with the same version write the same
        // file.
        std::string file = dir.Path(std::string("opts-") + version);
        WriteFile(file, std::string(reinterpret_cast<const char*>(&o), sizeof o));
        return file;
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
    // Each case writes a file of that version with the edits, upgrades it to a new file, and looks
    // for the expected lines in show's output. For example, a 1.10 file with Beep=1 and LedMode=0
    // comes back with Beep = 2 and LedMode = 2. A 1.30 DialPrefix "atd" becomes "ATDT", while a
    // 1.31 "ATD" and every edit in a 2.00 file are kept.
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
        std::string f = File(c.version, c.set);
        std::string out = dir.Path("upgraded");
        ASSERT_EQ(0, Tool({"upgrade", f, out}).Code);
        ToolRun shown = Tool({"show", out});
        ASSERT_EQ(0, shown.Code);
        for (const auto& line : c.expect)
            EXPECT_NE(std::string::npos, shown.Out.find(line)) << line << "\n" << shown.Out;
        // Whatever the input version, including 2.00, the upgraded file carries the 1.32
        // signature.
        EXPECT_NE(std::string::npos, shown.Out.find("Signature = \"YAX 1.32"));
    }
}

TEST_F(OptionsToolTest, RefusesBrokenFiles)
{
    std::string good = dir.Path("good");
    ASSERT_EQ(0, Tool({"reset", good}).Code);
    std::string image = ReadFile(good);
    // 6932 bytes is the size a reset writes. The short, long and magic files are built from this
    // image by dropping the last byte, adding one byte, and changing byte 1.
    ASSERT_EQ(6932u, image.size());

    WriteFile(dir.Path("short"), image.substr(0, 6931));
    WriteFile(dir.Path("long"), image + "Z");
    std::string magic = image;
    magic[1] = 'B';
    WriteFile(dir.Path("magic"), magic);

    WriteFile(dir.Path("old"), File("0.95"));
    ::mkfifo(dir.Path("fifo").c_str(), 0600);
    struct Refusal {
        std::string file;
        std::string says;
    };
    // Each broken file must make both show and set exit with code 1 and print the given text. The
    // fifo case checks only the general wording, without the path.
    const Refusal refusals[] = {
        {dir.Path("short"), "Can't use this opts file " + dir.Path("short") + ": too short (6931 bytes"},
        {dir.Path("magic"), "Can't use this opts file " + dir.Path("magic") + ": not an options file"},
        {File("0.95"), "version 0.95 is older than 0.96"},
        {dir.Path("none"), "can't open " + dir.Path("none") + ": No such file or directory"},
        {dir.Path(), "can't use " + dir.Path() + ": a directory"},
        {"/dev/zero", "can't use /dev/zero: not a regular file"},
        {dir.Path("fifo"), "not a regular file"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.file);
        for (const char* verb : {"show", "set"}) {
            ToolRun run = std::string(verb) == "show" ? Tool({"show", r.file}) : Tool({"set", r.file, "Baud=300"});
            EXPECT_EQ(1, run.Code) << verb;
            EXPECT_NE(std::string::npos, run.Out.find(r.says)) << verb << ": " << run.Out;
        }
    }
    // A file longer than the record is still loaded; only a shorter one is refused.
    ToolRun r = Tool({"show", dir.Path("long"), "Baud"});
    EXPECT_EQ(0, r.Code);
    EXPECT_EQ("Baud = 2400\n", r.Out);

    // Saved again, the longer file is cut to the record's size.
    ASSERT_EQ(0, Tool({"upgrade", dir.Path("long")}).Code);
    // After the upgrade the file matches the reset image byte for byte, so the extra "Z" is gone.
    EXPECT_EQ(image, ReadFile(dir.Path("long")));
}

TEST_F(OptionsToolTest, SetRefusesValuesThatDoNotFit)
{
    std::string f = dir.Path("f");
    ASSERT_EQ(0, Tool({"reset", f}).Code);
    // Password holds at most 8 characters: nine are refused and eight are stored. Value errors,
    // like a non-numeric Baud, exit with code 2, while an unusable file exits with code 1.
    EXPECT_EQ(2, Tool({"set", f, "Password=\"123456789\""}).Code);
    EXPECT_EQ(2, Tool({"set", f, "Baud=fast"}).Code);
    EXPECT_EQ(0, Tool({"set", f, "Password=\"12345678\""}).Code);
    EXPECT_EQ("Password = \"12345678\"\n", Tool({"show", f, "Password"}).Out);
}

TEST_F(OptionsToolTest, SetRefusesNumbersThatDoNotFitAndTheSignature)
{
    std::string f = dir.Path("f");
    ASSERT_EQ(0, Tool({"reset", f}).Code);
    // Each value lies just past a bound or far beyond it. Baud takes the signed 32-bit range and
    // ColorBlink the signed 16-bit range. 4294967297 is 2^32 + 1, which would read as 1 if cut to
    // 32 bits.
    for (const char* arg : {"Baud=4294967297", "Baud=2147483648", "Baud=-2147483649", "ColorBlink=32768",
                            "ColorBlink=-32769", "Baud=99999999999999999999999"}) {
        SCOPED_TRACE(arg);
        EXPECT_EQ(2, Tool({"set", f, arg}).Code);
    }
    // None of the refused sets changed the file: Baud is still 2400.
    EXPECT_EQ("Baud = 2400\n", Tool({"show", f, "Baud"}).Out);
    // The exact bounds are accepted, and one call can set several fields.
    EXPECT_EQ(0, Tool({"set", f, "Baud=2147483647", "ColorBlink=-32768"}).Code);
    EXPECT_EQ("Baud = 2147483647\nColorBlink = -32768\n", Tool({"show", f, "Baud", "ColorBlink"}).Out);
    // show prints the signature, but set refuses to change it, exiting with code 2.
    ToolRun sig = Tool({"set", f, "Signature=\"YAX 0.99\\x00\\x1A\""});
    EXPECT_EQ(2, sig.Code);
    EXPECT_NE(std::string::npos, sig.Out.find("cannot be set"));
}

TEST_F(OptionsToolTest, SetOnAnOlderFileUpgradesItFirst)
{
    // What is set stays set: the file is upgraded before the change and saved as the
    // current version, so the next load upgrades nothing over it.
    std::string f = File("1.13", {"Beep=0"});
    // An upgrade alone turns Beep 0 from a 1.13 file into 1, so Beep = 0 in the result proves the
    // change was applied after the upgrade. TopAfterTransfer = 1 comes from the upgrade itself.
    ASSERT_EQ(0, Tool({"set", f, "Beep=0", "LedMode=0"}).Code);
    ToolRun shown = Tool({"show", f, "Beep", "LedMode", "TopAfterTransfer", "Signature"});
    // find must return 0, so these lines open show's output in the order the names were asked for.
    EXPECT_EQ(0u, shown.Out.find("Beep = 0\nLedMode = 0\nTopAfterTransfer = 1\nSignature = \"YAX 1.32\\x00"))
        << shown.Out;
    // show prints what the file holds; an old file is shown unupgraded.
    std::string old = File("1.10", {"LedMode=0"});
    // An upgrade would change this LedMode 0 to 2, so 0 here shows the file was not upgraded.
    EXPECT_EQ("LedMode = 0\n", Tool({"show", old, "LedMode"}).Out);
}

TEST_F(OptionsToolTest, SavesAreAtomicAndPrivateWithAPassword)
{
    std::string f = dir.Path("f");
    ASSERT_EQ(0, Tool({"reset", f}).Code);
    ::chmod(f.c_str(), 0644);
    ASSERT_EQ(0, Tool({"set", f, "Password=\"pw\""}).Code);
    struct stat st {};
    ASSERT_EQ(0, ::stat(f.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    // A save that cannot happen leaves the file and says why.
    const std::string before = ReadFile(f);
    // The target's directory does not exist. The save fails with code 1, names the cause, and
    // leaves the source file byte for byte as it was.
    ToolRun r = Tool({"upgrade", f, dir.Path("no/dir/out")});
    EXPECT_EQ(1, r.Code);
    EXPECT_NE(std::string::npos, r.Out.find("can't write " + dir.Path("no/dir/out") + ": No such file or directory"));
    EXPECT_EQ(before, ReadFile(f));
}

} // namespace
} // namespace yax
