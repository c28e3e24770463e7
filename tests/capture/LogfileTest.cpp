// The logfile with real files: opening in append or replace mode, the BS rule, name
// changes and their failures, and the Logfile menu commands.
#include "capture/CaptureCommands.h"
#include "capture/LogName.h"
#include "tests/capture/CaptureFixture.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace yax {
namespace {

using test::ReadFile;
using test::WriteFile;

class LogfileTest : public test::CaptureFixture {};

TEST_F(LogfileTest, BsMovesTheFilePositionBack)
{
    struct Case {
        const char* what;
        std::string in;
        std::string file;
    };
    const Case cases[] = {
        {"plain", "abc", "abc"},
        {"overwrite", "abc\b\bX", "aXc"},
        {"over a line end", "ab\r\n\bX", "ab\rX"},
        {"at the start", "\bab", "ab"},
        {"more than written", "a\b\b\bZ", "Z"},
        {"bel and nul kept", std::string("a\a\0b", 4), std::string("a\a\0b", 4)},
    };
    // With replace mode, each reopen below starts the file empty, so each check sees only that
    // pass's bytes.
    Opt.LogAppend = 0;
    OpenLog("bs.log");
    for (const auto& c : cases) {
        // Each case is written as one whole and then again split at every cut. A backspace in the
        // second piece must move back over bytes from the first piece. For example, "abc\b\bX" cut
        // at 4 is "abc\b" then "\bX", and it must still give "aXc". At the start, a backspace
        // stays at position 0, so "a\b\b\bZ" gives "Z".
        ASSERT_TRUE(LogOpenClose(true));
        LogWrite(c.in.data(), static_cast<int>(c.in.size()));
        LogOpenClose(false);
        EXPECT_EQ(ReadFile(LogFile("bs.log")), c.file) << c.what;
        // The same bytes split at every position give the same file.
        for (std::size_t cut = 1; cut < c.in.size(); ++cut) {
            ASSERT_TRUE(LogOpenClose(true));
            LogWrite(c.in.data(), static_cast<int>(cut));
            LogWrite(c.in.data() + cut, static_cast<int>(c.in.size() - cut));
            LogOpenClose(false);
            EXPECT_EQ(ReadFile(LogFile("bs.log")), c.file) << c.what << " cut at " << cut;
            // Gathered in a batch (as a receive pass does), with the batch ending
            // before or after the close.
            for (bool endFirst : {true, false}) {
                // Either order must give the same file. The batch's held bytes reach the file
                // whether the batch ends before the close or the close comes while the batch is
                // still open.
                ASSERT_TRUE(LogOpenClose(true));
                {
                    LogBatch batch;
                    LogWrite(c.in.data(), static_cast<int>(cut));
                    LogWrite(c.in.data() + cut, static_cast<int>(c.in.size() - cut));
                    if (!endFirst)
                        LogOpenClose(false);
                }
                // When endFirst is false, this closes a log that the inner block has already
                // closed.
                LogOpenClose(false);
                EXPECT_EQ(ReadFile(LogFile("bs.log")), c.file) << c.what << " batched, cut at " << cut;
            }
        }
    }
}

TEST_F(LogfileTest, ABatchWritesWhenItEnds)
{
    Opt.LogAppend = 0;
    OpenLog("batch.log");
    ASSERT_TRUE(LogOpenClose(true));
    {
        LogBatch batch;
        const std::string big(40000, 'x');
        LogWrite("ab", 2);
        LogWrite(big.data(), static_cast<int>(big.size()));
        LogWrite("cd", 2);
        // "ab" was held in the batch, and it went out with the 40000 bytes that filled the buffer.
        // "cd" is still held here, which gives 2 + 40000 = 40002.
        EXPECT_EQ(ReadFile(LogFile("batch.log")).size(), 40002u) << "a full buffer goes out at once";
    }
    // Ending the batch writes the held "cd", which gives 40004.
    EXPECT_EQ(ReadFile(LogFile("batch.log")).size(), 40004u);
    LogOpenClose(false);
}

TEST_F(LogfileTest, ReopenAppendsOrReplaces)
{
    // In append mode, "old " survives both opens and "two" follows "one ". In replace mode, the
    // reopen discards everything before it.
    for (int append : {1, 0}) {
        Opt.LogAppend = append;
        WriteFile(LogFile("r.log"), "old ");
        OpenLog("r.log");
        LogWrite("one ", 4);
        LogOpenClose(false);
        LogOpenClose(true);
        LogWrite("two", 3);
        LogOpenClose(false);
        EXPECT_EQ(ReadFile(LogFile("r.log")), append ? "old one two" : "two") << append;
        // Logging is switched off and the name is cleared, so the next pass sets up the log again
        // from the start.
        Opt.LogState = 0;
        LogSetName("");
    }
}

TEST_F(LogfileTest, NothingIsWrittenWhileClosed)
{
    OpenLog("c.log");
    LogOpenClose(false);
    // Once the log is closed, the write is dropped: it neither reopens the log nor reaches the
    // file.
    LogWrite("lost", 4);
    EXPECT_FALSE(LogIsOpen());
    EXPECT_EQ(ReadFile(LogFile("c.log")), "");
}

TEST_F(LogfileTest, SetNameExpandsCodesAndOpens)
{
    // State 2 is logging on, which is what makes LogSetName open the expanded name. The template
    // keeps "&&", and only the file name has "&".
    Opt.LogState = 2;
    EXPECT_TRUE(LogSetName("a&&b.log"));
    EXPECT_EQ(LogTemplate(), "a&&b.log");
    EXPECT_EQ(LogFileName(), "a&b.log");
    EXPECT_TRUE(std::filesystem::exists(LogFile("a&b.log")));

    // The same template again leaves the open file alone (a reopen would replace it).
    Opt.LogAppend = 0;
    LogWrite("kept", 4);
    // The template is unchanged, so it returns true without reopening. In replace mode a reopen
    // would have wiped "kept".
    EXPECT_TRUE(LogSetName("a&&b.log"));
    LogOpenClose(false);
    EXPECT_EQ(ReadFile(LogFile("a&b.log")), "kept");
}

TEST_F(LogfileTest, SetNameWhileLoggingIsOffOnlyExpands)
{
    // Logging is off here, so the name is expanded but no file is created, the call returns false,
    // and the state stays 0.
    EXPECT_FALSE(LogSetName("off&&.log"));
    EXPECT_EQ(LogFileName(), "off&.log");
    EXPECT_FALSE(std::filesystem::exists(LogFile("off&.log")));
    EXPECT_EQ(Opt.LogState, 0);
}

TEST_F(LogfileTest, FailedOpenAfterANameChangeSwitchesLoggingOff)
{
    // This points the log at a directory that does not exist, so the open must fail.
    SetText(Opt.LogPath, dir.Path("missing").c_str());
    Opt.LogState = 2;
    EXPECT_FALSE(LogSetName("x.log"));
    // After the failure, the shown name becomes "<ERROR>", the template is emptied and logging is
    // switched off.
    EXPECT_EQ(LogFileName(), "<ERROR>");
    EXPECT_EQ(LogTemplate(), "");
    EXPECT_EQ(Opt.LogState, 0);
    EXPECT_FALSE(LogIsOpen());
}

TEST_F(LogfileTest, ANameCutToTheLimitIsNotOpened)
{
    // A template whose expansion outgrows the name limit inside existing directories:
    // the cut name would be a file the user never named.
    std::string dirs;
    for (int i = 0; i < 128; ++i)
        dirs += "d/";
    std::filesystem::create_directories(LogFile(dirs));
    std::string tmpl = dirs + "x&Y";
    // 128 "d/" pairs make 256 characters, and "x&Y" adds 3, which gives 259 = kLogNameMax. The
    // expansion therefore needs one character more than the limit.
    ASSERT_EQ(tmpl.size(), kLogNameMax);
    UpdateClock();
    ExpandedLogName expanded = ExpandLogTemplate(tmpl, Clock);
    ASSERT_TRUE(expanded.Cut) << "the year has three digits from 2000 on";

    Opt.LogState = 2;
    EXPECT_FALSE(LogSetName(tmpl));
    EXPECT_EQ(Opt.LogState, 0);
    // The cut name is not created, and logging ends up off.
    EXPECT_FALSE(std::filesystem::exists(LogFile(expanded.Name)));
}

TEST_F(LogfileTest, EmptyLogPathMeansTheProgramHome)
{
    const struct {
        const char* path;
        const char* joined;
    } cases[] = {{"", "n.log"}, {"LOG", "LOG/n.log"}, {"LOG/", "LOG/n.log"}, {"/var/log/yax", "/var/log/yax/n.log"}};
    for (const auto& c : cases) {
        SetText(Opt.LogPath, c.path);
        EXPECT_EQ(LogFilePath("n.log"), c.joined) << c.path;
    }
}

TEST_F(LogfileTest, AltLTwiceClosesAndReopensTheSameFile)
{
    // Append mode lets the reopen keep "first " and add "second" after it.
    Opt.LogAppend = 1;
    OpenLog("t.log");
    LogWrite("first ", 6);

    // Toggling while logging is on closes the file, says so and marks the options as changed.
    CommandLogToggle();
    EXPECT_EQ(Opt.LogState, 0);
    EXPECT_FALSE(LogIsOpen());
    EXPECT_TRUE(desktop.Logged("popup:Logging suspended"));
    EXPECT_TRUE(OptionsModified);

    // The second toggle reopens the same file with state 2.
    CommandLogToggle();
    EXPECT_EQ(Opt.LogState, 2);
    EXPECT_TRUE(desktop.Logged("popup:Start logging"));
    LogWrite("second", 6);
    LogOpenClose(false);
    EXPECT_EQ(ReadFile(LogFile("t.log")), "first second");
}

TEST_F(LogfileTest, OpenAndCloseCommands)
{
    LogSetName("oc.log");
    const struct {
        void (*command)();
        int state;
        bool open;
        const char* popup;
    } steps[] = {
        {CommandLogOpen, 2, true, "popup:Start logging"},
        {CommandLogOpen, 2, true, "popup:Start logging"},
        {CommandLogClose, 0, false, "popup:Logging suspended"},
        {CommandLogClose, 0, false, "popup:Logging suspended"},
    };
    // Each command must report its outcome and refresh the display, even when the log is already
    // in the state it asks for: a second open stays open, and a second close stays closed.
    for (const auto& s : steps) {
        desktop.Log.clear();
        int refreshes = desktop.Refreshes;
        s.command();
        EXPECT_EQ(Opt.LogState, s.state);
        EXPECT_EQ(LogIsOpen(), s.open);
        EXPECT_TRUE(desktop.Logged(s.popup)) << s.popup;
        EXPECT_GT(desktop.Refreshes, refreshes);
    }
}

TEST_F(LogfileTest, OpenCommandThatFailsSaysSo)
{
    LogSetName("f.log");
    SetText(Opt.LogPath, dir.Path("missing").c_str());
    CommandLogOpen();
    EXPECT_FALSE(LogIsOpen());
    EXPECT_EQ(Opt.LogState, 0);
    // The message names the full joined path and the system's reason for the failure.
    EXPECT_TRUE(desktop.Logged("popup:Can't open file " + dir.Path("missing/f.log") + ": No such file or directory"));
    EXPECT_FALSE(desktop.Logged("popup:Start logging"));
}

TEST_F(LogfileTest, SetNameCommandTakesTheFileNameOnly)
{
    // The dialog answer names a different directory, but only its last component becomes the
    // template.
    desktop.FileAnswers.push_back(std::string("/somewhere/else/My&&Log.txt"));
    CommandLogSetName();
    // The dialog is titled "Name Capture" and starts in the log directory. The file is then
    // created there, not where the answer pointed.
    EXPECT_TRUE(desktop.Logged("save-dialog:Name Capture:" + LogDir()));
    EXPECT_EQ(LogTemplate(), "My&&Log.txt");
    EXPECT_EQ(Opt.LogState, 2);
    EXPECT_TRUE(LogIsOpen());
    EXPECT_TRUE(std::filesystem::exists(LogFile("My&Log.txt")));
    EXPECT_FALSE(std::filesystem::exists("/somewhere/else/My&Log.txt"));
}

TEST_F(LogfileTest, SetNameCommandCancelledChangesNothing)
{
    LogSetName("before.log");
    for (std::optional<std::string> answer : {std::optional<std::string>(), std::optional<std::string>(""),
                                              std::optional<std::string>("/a/dir/")}) {
        // The answers are a cancel, an empty answer and a path that ends in "/", which has no file
        // name. Each must leave the template and the state unchanged.
        desktop.FileAnswers.push_back(answer);
        CommandLogSetName();
        EXPECT_EQ(LogTemplate(), "before.log");
        EXPECT_EQ(Opt.LogState, 0);
    }
}

TEST_F(LogfileTest, DefaultNameCommandTakesTheOption)
{
    SetText(Opt.LogName, "D&&.LOG");
    Opt.LogState = 2;
    // The option's text becomes the template unexpanded, and logging on means the expanded
    // "D&.LOG" is opened.
    CommandLogDefaultName();
    EXPECT_EQ(LogTemplate(), "D&&.LOG");
    EXPECT_TRUE(std::filesystem::exists(LogFile("D&.LOG")));
}

TEST_F(LogfileTest, AFailedWriteStopsLoggingAndSaysWhy)
{
    // The file-size limit stands for a full disk: the write that fails is reported once
    // with its reason, logging is off, and nothing after the gap reaches the file.
    OpenLog("full.log");
    LogWrite("0123456789", 10);
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // SIGXFSZ is ignored, so a write past the limit fails with an error instead of ending the test
    // process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // The 16-byte limit leaves room for only 6 of the next 10 bytes, so the file stops at
    // "abcdef".
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    LogWrite("abcdefghij", 10);
    LogWrite("more", 4);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(LogIsOpen());
    EXPECT_EQ(0, Opt.LogState);
    int popups = 0;
    for (const auto& line : desktop.Log)
        popups += line.rfind("popup:Logging stopped: " + LogFile("full.log") + ": File too large", 0) == 0;
    EXPECT_EQ(1, popups);
    EXPECT_EQ("0123456789abcdef", ReadFile(LogFile("full.log")));
    // Logging is off after the failure, so a later write adds nothing.
    LogWrite("later", 5);
    EXPECT_EQ("0123456789abcdef", ReadFile(LogFile("full.log")));
}

TEST_F(LogfileTest, TheCurrentLogfileCanBeLoadedIntoTheCapture)
{
    // The log's own lock keeps other programs from writing it, not this one from
    // reading it.
    OpenLog("now.log");
    LogWrite("logged line\r\n", 13);
    CaptureClear();
    // The file being logged loads without an open error, and the log stays open afterwards.
    EXPECT_TRUE(CaptureLoad(LogFile("now.log")));
    CaptureReader reader;
    EXPECT_EQ("logged line\r\n", std::string(reader.Data(), reader.Size()));
    EXPECT_FALSE(desktop.Logged("popup:Can't open file"));
    EXPECT_TRUE(LogIsOpen());
}

} // namespace
} // namespace yax
