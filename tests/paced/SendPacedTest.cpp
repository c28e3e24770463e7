// The paced sender over a pseudo-terminal: the bytes and line ends on the line, the
// pauses, local echo, received text shown while sending, message pumping and abort.
#include "tests/paced/PacedFixture.h"

#include "options/Options.h"
#include "serial/Port.h"
#include "transfer/paced/SendPaced.h"

#include <chrono>

namespace yax::test {
namespace {

// SendPaced returns 1 when every byte went out, 0 when an abortable send was stopped, and -1 when
// refused because a send is already running, as the tests below expect.
int Send(const std::string& text, bool abortable = false)
{
    return SendPaced(text.data(), static_cast<int>(text.size()), abortable);
}

TEST_F(PacedTest, LineEndsGoOutAsTheOptionSays)
{
    struct Case {
        const char* Name;
        std::string Text;
        int CrToCrLf;
        std::string Line;
    } cases[] = {
        {"CR LF, off", "ab\r\ncd\r\n", 0, "ab\rcd\r"},
        {"LF, off", "ab\ncd\n", 0, "ab\rcd\r"},
        {"CR, off", "ab\rcd\r", 0, "ab\rcd\r"},
        {"LF CR, off", "ab\n\rcd", 0, "ab\rcd"},
        {"empty lines, off", "\r\n\r\n", 0, "\r\r"},
        {"CR LF, on", "ab\r\ncd\r\n", 1, "ab\r\ncd\r\n"},
        {"LF, on", "ab\ncd\n", 1, "ab\r\ncd\r\n"},
        {"CR, on", "ab\rcd\r", 1, "ab\r\ncd\r\n"},
        {"LF CR, on", "ab\n\rcd", 1, "ab\r\ncd"},
        {"empty lines, on", "\n\n", 1, "\r\n\r\n"},
        {"no line end", "plain \x1b[1m text\x7f", 1, "plain \x1b[1m text\x7f"},
    };
    // With the option off, each line end (CR LF, LF, CR or LF CR) goes out as one CR; with it on,
    // each goes out as CR LF. All other bytes, escapes and DEL included, pass unchanged.
    for (const Case& c : cases) {
        NewTerminal();
        Opt.AsciiCrToCrLf = c.CrToCrLf;
        EXPECT_EQ(Send(c.Text), 1) << c.Name;
        EXPECT_EQ(Received(c.Line.size()), c.Line) << c.Name;
        EXPECT_EQ(Rest(), "") << c.Name;
    }
}

TEST_F(PacedTest, PausesFollowTheCharacterDelay)
{
    struct Case {
        int Delay;
        std::string Text;
        std::vector<int> Pauses;
    } cases[] = {
        {0, "abcdef\r\n", {}},
        {20, "abc", {20, 20, 20}},
        {300, "ab\r", {300, 300, 2400}},
        {15, "abcde\rfg", {15, 15, 15, 120, 15}},      // even indexes, and the line end
        {15, "ab\r\ncd", {15, 120, 15}},                   // the dropped LF costs nothing
        {5, "abcdefghi\n", {5, 5, 5, 40}},                 // indexes 0, 4, 8, and the line end
        {1, "a\nb", {1, 8}},
    };
    // The index counts input bytes, so a dropped LF still advances it. In "ab\r\ncd" with delay
    // 15, c is at index 4 and gets a pause, while d at index 5 does not.
    for (const Case& c : cases) {
        NewTerminal();
        Opt.AsciiCharDelay = c.Delay;
        pauses.clear();
        Send(c.Text);
        EXPECT_EQ(pauses, c.Pauses) << c.Delay << " " << c.Text;
        Rest();
    }
}

TEST_F(PacedTest, PauseRuleByIndexByteAndDelay)
{
    struct Case {
        int Index;
        unsigned char Byte;
        int Delay;
        int Pause;
    } cases[] = {
        {0, 'a', 0, 0}, {3, '\r', 0, 0},
        {1, 'a', 20, 20}, {7, 'a', 250, 250}, {1, '\n', 20, 160},
        {0, 'a', 10, 10}, {1, 'a', 10, 0}, {2, 'a', 19, 19}, {3, '\r', 19, 152},
        {0, 'a', 9, 9}, {2, 'a', 9, 0}, {4, 'a', 1, 1}, {5, '\n', 9, 72},
        {1, 'a', -5, 0},
    };
    // A delay of 20 or more pauses after every byte. Delays from 10 to 19 pause only at even
    // indexes, and 1 to 9 only at every fourth index. A line end always costs 8 times the delay,
    // and a zero or negative delay never pauses. For example, index 3 with CR and delay 19 gives
    // 152.
    for (const Case& c : cases)
        EXPECT_EQ(PacedPauseAfter(c.Index, c.Byte, c.Delay), c.Pause) << c.Index << " " << c.Delay;
}

TEST_F(PacedTest, RealPausesTakeAtLeastTheirTime)
{
    SetPacedPause(nullptr);
    Opt.AsciiCharDelay = 20;
    const auto start = std::chrono::steady_clock::now();
    Send("abcde");   // five pauses of 20 ms
    const auto took = std::chrono::steady_clock::now() - start;
    // Only a lower bound is checked, since a real sleep may overrun.
    EXPECT_GE(took, std::chrono::milliseconds(100));
    EXPECT_EQ(Received(5), "abcde");
}

TEST_F(PacedTest, LocalEchoShowsWhatWasSent)
{
    Opt.AsciiCrToCrLf = 1;
    Opt.LocalEcho = 1;
    Send("hi\n");
    // The echo shows the bytes as sent, after conversion, so "hi\n" appears as "hi\r\n".
    EXPECT_EQ(Shown(), "hi\r\n");
    EXPECT_EQ(Received(4), "hi\r\n");

    NewTerminal();
    Opt.LocalEcho = 0;
    Send("hi\n");
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(Received(4), "hi\r\n");
}

TEST_F(PacedTest, ReceivedTextIsShownWhileSending)
{
    peer.Send("answer");
    // The answer is already waiting in the driver before the send starts, so it must be read and
    // shown during the send. PortInCount 0 afterwards confirms it was consumed.
    AwaitInput(6);
    bool activeWhilePumping = false;
    desktop.OnPump = [&] { activeWhilePumping = TransferActive; };
    Send("x");
    EXPECT_EQ(Shown(), "answer");
    EXPECT_EQ(PortInCount(), 0);
    // TransferActive is on while the send pumps messages and off once it returns, and PacedSending
    // is false by then.
    EXPECT_TRUE(activeWhilePumping);
    EXPECT_FALSE(TransferActive);
    EXPECT_FALSE(PacedSending());
}

TEST_F(PacedTest, TransferFlagIsPutBackAsItWas)
{
    // A flag that was set before the send is left set, not cleared.
    TransferActive = true;
    Send("x");
    EXPECT_TRUE(TransferActive);
    EXPECT_EQ(Received(1), "x");
}

TEST_F(PacedTest, MessagesArePumpedAfterEveryCharacter)
{
    Send("hello\r");
    // Six characters give six pumps.
    EXPECT_EQ(desktop.Pumps, 6);
    EXPECT_EQ(Received(6), "hello\r");
}

TEST_F(PacedTest, AbortStopsAfterTheCurrentCharacterOnlyWhenAbortable)
{
    for (bool abortable : {true, false}) {
        NewTerminal();
        desktop.Pumps = 0;
        desktop.OnPump = [&] {
            // The abort is raised after the third byte. An abortable send then stops with 0 after
            // "abc", while a non-abortable one sends all six bytes and returns 1. The flag is
            // cleared by hand after each round.
            if (desktop.Pumps == 3)
                SetAsciiAbort(true);
        };
        const int result = Send("abcdef", abortable);
        EXPECT_EQ(result, abortable ? 0 : 1);
        EXPECT_EQ(Received(abortable ? 3 : 6), abortable ? "abc" : "abcdef");
        EXPECT_EQ(Rest(), "");
        EXPECT_FALSE(TransferActive);
        SetAsciiAbort(false);
    }
}

TEST_F(PacedTest, NestedSendIsRefused)
{
    int nested = 99;
    desktop.OnPump = [&] {
        // The first pump starts a send of its own. It is refused with -1 and puts nothing on the
        // line, while the outer send still finishes with 1.
        if (nested == 99)
            nested = Send("zz");
    };
    EXPECT_EQ(Send("ab"), 1);
    EXPECT_EQ(nested, -1);
    EXPECT_EQ(Received(2), "ab");
    EXPECT_EQ(Rest(), "");
}

} // namespace
} // namespace yax::test
