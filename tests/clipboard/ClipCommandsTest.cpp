// The Cliptext commands on a real line: a screen mark copied to the clipboard (in its
// place, appended with Ctrl, sent at once with Shift or AlwaysQuick), the three ways of
// sending through the paced sender with both line-end settings, and editing and
// printing the clipboard text with real programs.
#include "tests/keyboard/TerminalLine.h"
#include "tests/support/ScriptedDesktop.h"

#include "capture/clipboard/ClipCommands.h"
#include "options/Options.h"
#include "transfer/paced/AsciiUpload.h"
#include "transfer/paced/SendPaced.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace yax::test {
namespace {

// A desktop that really runs the programs it is asked to run, and keeps a copy of the
// last file argument as it was while the program ran.
class RunningDesktop : public ScriptedDesktop {
public:
    std::string FileSeen;

    bool RunProgram(const ProgramRun& run, bool wait) override
    {
        ScriptedDesktop::RunProgram(run, wait);
        std::vector<std::string> words = {run.Program};
        words.insert(words.end(), run.Args.begin(), run.Args.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return false;
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!run.Args.empty()) {
            std::ifstream in(run.Args.back(), std::ios::binary);
            FileSeen.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return WIFEXITED(status) && WEXITSTATUS(status) != 127;
    }
};

class ClipCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.Opened());
        SetPacedPause([](int) {});
        line.HostSends("first line   \r\nsecond hello there\r\n");
    }
    void TearDown() override
    {
        SetPacedPause(nullptr);
        SetHeldKeysQuery(nullptr);
    }
    void SetClipboard(const std::string& text)
    {
        desktop.Clipboard = text;
        desktop.HasClipboardText = !text.empty();
    }

    RunningDesktop desktop;
    TerminalLine line;
};

TEST_F(ClipCommandsTest, MarkCopiesAndCtrlAppends)
{
    EXPECT_TRUE(CopyScreenMark(MarkKind::Stream, {6, 0}, {5, 1}, {}));
    EXPECT_EQ(desktop.Clipboard, "line\nsecond");
    EXPECT_TRUE(CopyScreenMark(MarkKind::Rectangle, {7, 1}, {11, 1}, {false, true}));
    EXPECT_EQ(desktop.Clipboard, "line\nsecond\nhello");
    EXPECT_EQ(line.Sent(), "");
    // A mark of blanks copies nothing.
    EXPECT_FALSE(CopyScreenMark(MarkKind::Stream, {30, 0}, {40, 0}, {}));
    EXPECT_EQ(desktop.Clipboard, "line\nsecond\nhello");
}

TEST_F(ClipCommandsTest, QuickSendOfOneRowMarks)
{
    struct Case {
        const char* Name;
        bool AlwaysQuick;
        HeldKeys Keys;
        MarkKind Kind;
        std::string Sent;
    };
    const std::vector<Case> cases = {
        {"Shift", false, {true, false}, MarkKind::Stream, "hello "},
        {"AlwaysQuick", true, {}, MarkKind::Stream, "hello "},
        {"CtrlShiftOnlyCopies", false, {true, true}, MarkKind::Stream, ""},
        {"NoShift", false, {}, MarkKind::Stream, ""},
        {"RectangleNotSent", false, {true, false}, MarkKind::Rectangle, ""},
    };
    for (const Case& c : cases) {
        SetClipboard("");
        Opt.AlwaysQuick = c.AlwaysQuick;
        EXPECT_TRUE(CopyScreenMark(c.Kind, {7, 1}, {11, 1}, c.Keys)) << c.Name;
        EXPECT_EQ(line.Sent(c.Sent.size()), c.Sent) << c.Name;
    }
    // A stream over two rows is never sent at once.
    Opt.AlwaysQuick = 1;
    CopyScreenMark(MarkKind::Stream, {0, 0}, {5, 1}, {true, false});
    EXPECT_EQ(line.Sent(), "");
}

TEST_F(ClipCommandsTest, SendVariants)
{
    struct Case {
        const char* Name;
        int Cmd;
        bool CrLf;
        bool Smart;
        bool Shift;
        std::string Clip;
        std::string Sent;
    };
    const std::vector<Case> cases = {
        {"SendCrLf", 8131, true, false, false, "a\nb", "a\r\nb\r\n"},
        {"SendCr", 8131, false, false, false, "a\nb\n", "a\rb\r"},
        {"NoCr", 8132, true, false, false, "a\r\nb\r\n", "a b "},
        {"QuotedPlain", 8133, true, false, false, "one\ntwo", "> one\r\n> two\r\n"},
        {"QuotedPlainCr", 8133, false, false, false, "one\ntwo\n", "> one\r> two\r"},
        {"QuotedSmart", 8133, false, true, false, "one\ntwo\n", "> one two "},
        {"QuotedShiftIsSmart", 8133, false, false, true, "one\ntwo\n", "> one two "},
        {"CodePageBytes", 8131, false, false, false, "grüß ╔═", "gr\x81\xE1 \xC9\xCD\r"},
    };
    for (const Case& c : cases) {
        Opt.AsciiCrToCrLf = c.CrLf;
        Opt.QuoteSmart = c.Smart;
        static bool shift;
        shift = c.Shift;
        SetHeldKeysQuery([] { return HeldKeys{shift, false}; });
        SetClipboard(c.Clip);
        ClipSend(c.Cmd);
        EXPECT_EQ(line.Sent(c.Sent.size()), c.Sent) << c.Name;
    }
}

// The upload window of a long clipboard send, whose Cancel is pressed once some bytes
// have gone out.
class CancellingWindow : public AsciiUploadWindow {
public:
    long CancelAt = -1;
    std::vector<std::string> Calls;
    void Open(const std::string& name, long size) override { Calls.push_back(name + ":" + std::to_string(size)); }
    void ShowSent(long sent) override
    {
        if (CancelAt >= 0 && sent >= CancelAt)
            SetAsciiAbort(true);
    }
    void Close() override { Calls.push_back("close"); }
};

TEST_F(ClipCommandsTest, LongSendShowsItsWindowAndCancelStopsIt)
{
    CancellingWindow window;
    window.CancelAt = 128;
    InstallAsciiUploadWindow(&window);
    Opt.AsciiCrToCrLf = 0;
    const std::string text(10000, 'x');
    SetClipboard(text);
    ClipSend(8132);
    InstallAsciiUploadWindow(nullptr);
    ASSERT_EQ(window.Calls.size(), 2u);
    EXPECT_EQ(window.Calls[0], "(clipboard text):10001");  // with the space of its line end
    EXPECT_EQ(window.Calls[1], "close");
    // Stopped after the chunk in which Cancel was pressed, not at the end of the text.
    EXPECT_EQ(line.Sent(), std::string(128, 'x'));
    EXPECT_TRUE(desktop.Logged("popup:Sending the clipboard text stopped"));
    EXPECT_FALSE(AsciiAbortSet());

    // A short text goes out whole without a window.
    window.Calls.clear();
    InstallAsciiUploadWindow(&window);
    SetClipboard("short");
    ClipSend(8132);
    InstallAsciiUploadWindow(nullptr);
    EXPECT_TRUE(window.Calls.empty());
    EXPECT_EQ(line.Sent(6), "short ");
}

TEST_F(ClipCommandsTest, SendDuringASendIsRefusedAudibly)
{
    Opt.AsciiCrToCrLf = 0;
    bool nested = false;
    SetPacedPause([&](int) {
        if (!nested) {
            nested = true;
            ClipSendText(8131, "other");
            SetClipboard("third");
            ClipSend(8131);
        }
    });
    Opt.AsciiCharDelay = 50;
    ClipSendText(8132, "first");
    Opt.AsciiCharDelay = 0;
    EXPECT_TRUE(nested);
    EXPECT_EQ(line.Sent(6), "first ");
    EXPECT_EQ(line.Sent(), "");
    EXPECT_EQ(desktop.Tones.size(), 2u);
}

TEST_F(ClipCommandsTest, EmptyClipboardIsSaidAndSendsNothing)
{
    for (int cmd : {8131, 8132, 8133})
        ClipSend(cmd);
    ClipEdit();
    ClipPrint();
    EXPECT_EQ(line.Sent(), "");
    int popups = 0;
    for (const std::string& l : desktop.Log)
        popups += l.rfind("popup:Clipboard does not contain text", 0) == 0;
    EXPECT_EQ(popups, 5);
    EXPECT_TRUE(desktop.Runs.empty());
}

TEST_F(ClipCommandsTest, EditTakesBackWhatTheEditorSaved)
{
    std::strcpy(Opt.EditorProgram, "sed -i s/old/new/g");
    SetClipboard("old text\nold\n");
    ClipEdit();
    ASSERT_EQ(desktop.Runs.size(), 1u);
    EXPECT_EQ(desktop.FileSeen, "new text\nnew\n");
    EXPECT_EQ(desktop.Clipboard, "new text\nnew\n");
    // The temporary file is gone.
    EXPECT_NE(::access(desktop.Runs[0].Args.back().c_str(), F_OK), 0);

    std::strcpy(Opt.EditorProgram, "/nonexistent/editor");
    ClipEdit();
    EXPECT_TRUE(desktop.Logged("popup:Can't start"));
    EXPECT_EQ(desktop.Clipboard, "new text\nnew\n");
}

TEST_F(ClipCommandsTest, PrintHandsTheTextToTheSpooler)
{
    std::strcpy(Opt.Printer, "prn");
    SetClipboard("to paper\n");
    ClipPrint();
    ASSERT_EQ(desktop.Runs.size(), 1u);
    EXPECT_EQ(desktop.Runs[0].Program, "lp");
    EXPECT_NE(::access(desktop.Runs[0].Args.back().c_str(), F_OK), 0);
}

} // namespace
} // namespace yax::test
