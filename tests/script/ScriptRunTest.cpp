// Scripts run against a host on a pseudo-terminal: the program's port driver and
// receive path on one side, the test as the host on the other. Each test writes a
// script file, starts it, plays the host and checks what the script sent, showed and
// left behind.
#include "app/Startup.h"
#include "capture/Capture.h"
#include "options/Options.h"
#include "script/Script.h"
#include "serial/Port.h"
#include "terminal/ProgramTerminal.h"
#include "terminal/WaitWindow.h"
#include "tests/keyboard/TerminalLine.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace yax {
namespace {

// Fixture for the script tests; each test gets its own scripted desktop, terminal line pair and
// temporary directory, so files and sent bytes never leak between tests.
class ScriptRunTest : public ::testing::Test {
protected:
    // ScriptRunning is global state, so a script left waiting by a test is stopped here; without
    // this the next test's Run would meet a script that is still running.
    void TearDown() override
    {
        if (ScriptRunning)
            ScriptStep(ScriptEvent::Stop);
    }
    // The file is written in binary mode so line ends such as \r\n reach the script reader exactly
    // as given; the temporary stream is closed, and so flushed, at the end of the statement,
    // before the path is returned.
    std::string Write(const std::string& name, const std::string& text)
    {
        std::string path = dir.Path(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Every call overwrites the same test.scr, so a test may run several scripts one after
    // another.
    bool Run(const std::string& text) { return RunScript(Write("test.scr", text)); }
    // The host sends bytes; they pass the receive path, and a wait that they complete
    // resumes the script as the dispatcher would.
    void HostSends(const std::string& bytes)
    {
        line.Peer.Send(bytes);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Polls once a millisecond for at most five seconds until the port reports at least as
        // many waiting bytes as were sent; on timeout processing goes on with whatever did arrive.
        while (PortInCount() < static_cast<int>(bytes.size()) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // ProcessReceived returns -1 once nothing is left; every other value is flushed, and only
        // 8045 steps the script with Matched.
        for (int cmd; (cmd = ProcessReceived()) != -1;) {
            FlushReceived();
            if (cmd == 8045)
                ScriptStep(ScriptEvent::Matched);
        }
    }
    std::string Sent(std::size_t expected) { return line.Sent(expected); }
    // CaptureReader gives a null Data() when nothing was captured, which is turned into an empty
    // string so find() calls on it stay valid.
    static std::string Captured()
    {
        CaptureReader reader;
        return reader.Data() ? std::string(reader.Data(), reader.Size()) : std::string();
    }

    test::ScriptedDesktop desktop;
    test::TerminalLine line;
    test::TempDir dir;
};

TEST_F(ScriptRunTest, StatementsQuotesAndExpansion)
{
    // Traced: "# a comment" ends at the semicolon, so "send C" runs, while the label line sends
    // nothing; %% gives %, %65% gives A, and unknown names and %0% and %300% stay as written; v
    // holds %name%, which a second scan turns into World until maxscan 1 stops the rescan; with
    // meta ! the !name! form expands and %name% does not.
    ASSERT_TRUE(Run("seta name World\r\n"
                    "send \"Hello %name%;\" ; send 'x;y'\r\n"
                    "# a comment ; send C\r\n"
                    "// another\r\n"
                    ":label send no\r\n"
                    "send |%%|%65%|%nosuch%|%0%|%300%|\n"
                    "setn ABC 5\nsend [%abc%|%ABC%]\n"
                    "seta Date x\nsend <%date%>\n"
                    "seta v %%name%%\nsend {%v%}\nmaxscan 1\nsend {%v%}\n"
                    "meta !\nsend !name!%name%\n"
                    "seta a b\nseta b c\nmeta %\nsend %%a%%"));   // no final newline
    // 71 bytes in all; [%abc%|5] shows that %abc% does not find the variable set as ABC.
    EXPECT_EQ("Hello World;x;yC|%|A|%nosuch%|%0%|%300%|[%abc%|5]<x>{World}{%name%}World%name%%a%", Sent(71));
    EXPECT_EQ(0, ScriptRunning) << "the implicit exit ended it";
}

TEST_F(ScriptRunTest, WaitsResponsesAndTimeouts)
{
    // ^M in "send user^M" becomes a carriage return, which is why 5 bytes are expected after
    // login.
    ASSERT_TRUE(Run("respond --More-- \" \"\n"
                    "wait login:\nsend user^M\n"
                    "waitline\nseta got \"%lastline%\"\nsend \"<%got%>\"\n"
                    "timeout 0\nwait never\nifbrk send T\nifnbrk send N\n"
                    "delay 1\nsend D\n"));
    EXPECT_TRUE(ScriptRunning) << Captured();
    HostSends("page --More--");
    EXPECT_EQ(" ", Sent(1)) << "the response answers while the script waits";
    EXPECT_TRUE(ScriptRunning);
    HostSends("\r\nlogin:");
    EXPECT_EQ("user\r", Sent(5));
    HostSends("\r\n");     // an empty line does not end waitline
    HostSends("%name% here\r\n");
    EXPECT_EQ("<%name% here>", Sent(13)) << "text from the host is not expanded";
    EXPECT_EQ(200, desktop.Timers[4]) << "timeout 0 gives up after 200 ms";
    ScriptStep(ScriptEvent::Timeout);
    EXPECT_EQ("T", Sent(1));
    // delay 1 sets the timer to 1000 ms, so delay counts in seconds.
    EXPECT_EQ(1000, desktop.Timers[4]);
    HostSends("--More--");
    EXPECT_EQ(" ", Sent(1)) << "responses during a delay";
    // Only a Timeout event ends the delay; a Tick leaves the script where it is.
    ScriptStep(ScriptEvent::Tick);
    EXPECT_EQ("", Sent(0)) << "a tick does not end a delay";
    ScriptStep(ScriptEvent::Timeout);
    EXPECT_EQ("D", Sent(1));
    EXPECT_EQ(0, ScriptRunning);
}

TEST_F(ScriptRunTest, AWaitStartsWithAnEmptyWindow)
{
    // The first wait is given up by a timeout so that the second wait starts with the earlier "x"
    // still recent in the host's stream.
    ASSERT_TRUE(Run("wait xy\nifbrk send T\nwait xy\nsend M\n"));
    HostSends("ax");
    ScriptStep(ScriptEvent::Timeout);
    EXPECT_EQ("T", Sent(1));
    HostSends("y");   // completes "xy" only with the x from before this wait
    EXPECT_TRUE(ScriptRunning);
    // Only a fresh "xy" seen entirely within the second wait completes it and lets "send M" run.
    HostSends("xy");
    EXPECT_EQ("M", Sent(1));
}

TEST_F(ScriptRunTest, FlowCountersAndStrings)
{
    // Traced against the expected text: abc compares higher than ab and contains it (H, I); with
    // exact off the same compare is equal (E); 3 against 7 is low (L); inc turns A9 into BA, AZ
    // into A0 and 99 into AA, and dec turns BA into A9; -7 mod 2 gives -1 and division by zero
    // leaves 0.
    ASSERT_TRUE(Run("compa abc x ab\nifhigh send H\nifin send I\nexact off\ncompa abc x ab\nifequ send E\n"
                    "compn 3 x 7\niflow send L\n"
                    "seta s A9\ninc s\nsend %s%\nseta s AZ\ninc s\nsend ,%s%\nseta s 99\ninc s\nsend ,%s%\n"
                    "seta s BA\ndec s\nsend ,%s%\n"
                    "setn n -7\nmod n 2\nsend ,%n%\nsetn n 5\ndiv n 0\nsend ,%n%\n"
                    "seta x abcdef +3\nsend ,%x%\nseta x abcdef -2\nsend ,%x%\nseta x abcdef +2 3\nsend ,%x%\n"
                    "seta x abcdef +9\nsend ,[%x%]\nseta b |BOX=Mail|LOG=m.log|x |LOG=\nsend ,%b%\n"
                    "seta y \"  pad  \"\nltrim y\nrtrim y\nupper y\nsend ,[%y%]\n"
                    "setn d 0\n:again\ninc d\ncompn %d% x 3\niflow goto again\nsend ,%d%\n"
                    "call sub\nsend ,back\ngoto end\n:sub\nsend ,in\nreturn\n:end\n"));
    // For seta with offsets, +3 keeps from the third character (cdef), -2 keeps the last two (ef),
    // +2 3 takes three from the second (bcd) and +9 beyond the end gives nothing; the |LOG= key
    // picks m.log out of the field list.
    EXPECT_EQ("HIELBA,A0,AA,A9,-1,0,cdef,ef,bcd,[],m.log,[PAD],3,in,back", Sent(57));
}

TEST_F(ScriptRunTest, CallDepthAndErrorsAreReported)
{
    // Each level increments n before calling deeper, so the refused eleventh call leaves n at 11
    // and every return then sends ,11.
    ASSERT_TRUE(Run("setn n 0\n:deep\ninc n\ncall deep\nsend ,%n%\nreturn\n"));
    // Ten calls nest; the eleventh is refused and the script goes on after it.
    std::string sent = Sent(3);
    // Only the first three bytes are read, which is enough to see the count reached when the
    // nesting was refused.
    EXPECT_EQ(",11", sent.substr(0, 3));
    EXPECT_NE(std::string::npos, Captured().find("*** SCRIPT-ERROR: Calls nested too deep"));
    // An unknown command ends the script, so "send b" never goes out; the report shows the source
    // line and the parsed line.
    ASSERT_TRUE(Run("send a\nfoo bar\nsend b\n"));
    EXPECT_EQ("a", Sent(1));
    const std::string shown = Captured();
    EXPECT_NE(std::string::npos, shown.find("*** SCRIPT-ERROR: Unknown command: foo\r\n*** Source:  foo bar\r\n"
                                            "*** Parsed:  foo bar\r\n\n"));
    EXPECT_EQ(0, ScriptRunning);
    // ifequ with no statement behind it is reported as an unknown command with an empty name.
    ASSERT_TRUE(Run("ifequ\nsend no\n"));
    EXPECT_NE(std::string::npos, Captured().find("Unknown command: \r\n"));
    ASSERT_TRUE(Run("send\nsend no\n"));
    EXPECT_NE(std::string::npos, Captured().find("Inappropriate number of arguments"));
    // Both error runs ended at their first line, so neither "send no" reached the host.
    EXPECT_EQ("", Sent(0));
}

TEST_F(ScriptRunTest, AnOverLongLineIsRefusedWhole)
{
    // 2 + 197 + 9 = 208 characters, past the 199 a statement may hold; the script goes on with the
    // next line after reporting it.
    std::string comment = "# " + std::string(197, 'c') + "send TAIL";
    ASSERT_TRUE(Run(comment + "\nsend ok\n"));
    EXPECT_EQ("ok", Sent(2)) << "the tail of the long line did not run";
    EXPECT_NE(std::string::npos, Captured().find("longer than 199"));
}

TEST_F(ScriptRunTest, ExternNestingStopAndRecursion)
{
    // The child's %lastline% holds the parameter given to extern, and its wait keeps the child
    // running so Stop can be tried with two levels active.
    Write("child.scr", "send <%lastline%>\nwait never\nsend no\n");
    ASSERT_TRUE(Run("extern " + dir.Path("child.scr") + " param\nsend after\n"));
    EXPECT_EQ("<param>", Sent(7));
    ScriptStep(ScriptEvent::Stop);
    EXPECT_EQ(0, ScriptRunning) << "stop ends every level";
    EXPECT_EQ("", Sent(0));

    Write("leaf.scr", "send <%lastline%>\n");
    ASSERT_TRUE(Run("extern " + dir.Path("leaf.scr") + "\nsend after\n"));
    // Without a parameter the child's %lastline% expands to NULL, and the parent resumes after the
    // child ends.
    EXPECT_EQ("<NULL>after", Sent(11));

    Write("self.scr", "send .\nextern " + dir.Path("self.scr") + "\n");
    ASSERT_TRUE(RunScript(dir.Path("self.scr")));
    // Sixteen levels start and send their dot before the next extern is refused.
    EXPECT_EQ(std::string(16, '.'), Sent(16)) << "a script calling itself stops at the nesting limit";
    EXPECT_NE(std::string::npos, Captured().find("Can't start external script"));
    EXPECT_EQ(0, ScriptRunning);
}

TEST_F(ScriptRunTest, FileCommandsReadLinuxLines)
{
    // Lines ending in \n, in \r\n and at the end of file without a line end all read back without
    // their ending; the fourth getfile reports ##EOF##.
    std::string data = Write("data.txt", "one\ntwo\r\nthree");
    std::string out = dir.Path("out.txt");
    ASSERT_TRUE(Run("openfile " + data + " r\ngetfile\nsend %lastline%,\ngetfile\nsend %lastline%,\n"
                    "getfile\nsend %lastline%,\ngetfile\nsend %lastline%,\nclosefile\nclosefile\n"
                    "openfile " + out + " w\nputfile hello\nclosefile\n"));
    EXPECT_EQ("one,two,three,##EOF##,", Sent(22));
    EXPECT_NE(std::string::npos, Captured().find("File not open"));
    // putfile ends the written line with \r\n.
    EXPECT_EQ("hello\r\n", test::ReadFile(out));
}

// The commands that ask the user put the answer in lastline; unattended nobody is asked
// and each gives its fixed answer.
TEST_F(ScriptRunTest, QuestionsAnswerInLastlineAndUnattendedNobodyIsAsked)
{
    const std::string script = "ask \"Name?\"\nsend \"[%lastline%]\"\n"
                               "ask \"Again?\"\nsend \"[%lastline%]\"\n"
                               "request \"Pick\" \"Yes\" \"No\"\nsend \"[%lastline%]\"\n"
                               "getfilename \"Select\"\nsend \"[%lastline%]\"\n"
                               "shell \"true\"\nsend \"[%lastline%]\"\n"
                               "send \"|\"\n";
    // Unattended selects the mode and Sent is the whole text the script must send in that mode.
    struct Case {
        bool Unattended;
        std::string Sent;
    };
    // Attended: the second prompt is cancelled, choice index 1 picks No, and shell leaves lastline
    // at the file name; unattended: each ask cancels, request takes its first button, getfilename
    // leaves lastline unchanged and shell gives ##ERROR##.
    const Case cases[] = {
        {false, "[Bob][##CANCEL##][No][/x/y.txt][/x/y.txt]|"},
        {true, "[##CANCEL##][##CANCEL##][Yes][Yes][##ERROR##]|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Unattended);
        desktop.Log.clear();
        desktop.Runs.clear();
        // The answers are reset on every pass because the desktop uses them up as the script asks.
        desktop.PromptAnswers = {std::string("Bob"), std::nullopt};
        desktop.ChoiceAnswers = {1};
        desktop.FileAnswers = {std::string("/x/y.txt")};
        Startup.Unattended = c.Unattended;
        ASSERT_TRUE(Run(script));
        EXPECT_EQ(c.Sent, Sent(c.Sent.size()));
        if (c.Unattended) {
            // Nobody was asked: no prompt, no choice box, no file dialog, nothing run.
            for (const std::string& entry : desktop.Log)
                EXPECT_TRUE(entry.rfind("prompt", 0) != 0 && entry.rfind("choice", 0) != 0 &&
                            entry.rfind("open-dialog", 0) != 0)
                    << entry;
            EXPECT_TRUE(desktop.Runs.empty());
        } else {
            // The shell command ran through the user's shell and left lastline alone.
            ASSERT_EQ(desktop.Runs.size(), 1u);
            // The command text is the last argument handed to the shell.
            EXPECT_EQ(desktop.Runs[0].Args.back(), "true");
        }
        if (ScriptRunning)
            ScriptStep(ScriptEvent::Stop);
        Startup.Unattended = false;
    }
}

// setemu switches the emulation for values 1 to 3 only; settimer takes hh:mm:ss only.
TEST_F(ScriptRunTest, SetemuAndSettimerCheckTheirArguments)
{
    Opt.Emulation = 2;
    // setemu 7 is outside 1 to 3, so the emulation stays at 3 and the script still goes on to send
    // b.
    ASSERT_TRUE(Run("setemu 3\nsend \"a\"\nsetemu 7\nsend \"b\"\n"));
    EXPECT_EQ("ab", Sent(2));
    EXPECT_EQ(Opt.Emulation, 3);
    // 1:2:3 is refused because its fields are single digits.
    ASSERT_TRUE(Run("settimer 1:2:3\n"));
    EXPECT_NE(std::string::npos, Captured().find("*** SCRIPT-ERROR: Improper time-format"));
}

TEST_F(ScriptRunTest, BoundsOfNumbersAndTexts)
{
    // The negative value is reported, yet the wait still gets the 200 ms timer as for timeout 0.
    ASSERT_TRUE(Run("timeout -5\nwait x\n"));
    EXPECT_NE(std::string::npos, Captured().find("Negative time"));
    EXPECT_EQ(200, desktop.Timers[4]) << "a negative timeout still times out";
    ScriptStep(ScriptEvent::Stop);
    ASSERT_TRUE(Run("delay 99999999\n"));
    EXPECT_NE(std::string::npos, Captured().find("Time too long"));
    ScriptStep(ScriptEvent::Stop);
    // a reaches 255 characters after add, so b copies 150 a and 105 b; +1 -5 on x gives an empty
    // text; %a%%a% would expand to 510 characters, past 263, and the error does not stop the lines
    // after it.
    ASSERT_TRUE(Run("seta a " + std::string(150, 'a') + "\nadd a " + std::string(150, 'b') +
                    "\nseta b %a%\nsend %b%\nseta c x +1 -5\nsend [%c%]\nbeep -3\n"
                    "seta v %a%%a%\nsend x\nsend ok\n"));
    std::string sent = Sent(255 + 3 + 3);
    EXPECT_EQ(std::string(150, 'a') + std::string(105, 'b') + "[]xok", sent) << "texts stop at 255 characters";
    EXPECT_NE(std::string::npos, Captured().find("longer than 263 characters after expansion"));
}

} // namespace
} // namespace yax
