// The receive dispatch: each step of ProcessReceived in its order, the chunks it
// closes, the flush with its echo and hex dump, and the local echo of typed bytes.
#include "TerminalRig.h"

#include "terminal/ReceiveDispatch.h"

namespace yax::test {
namespace {

// A terminal with its receive dispatch; Receive() hands the bytes to the line and
// runs polls until nothing is waiting, keeping each flushed chunk and each command.
struct ReceiveRig : TerminalRig {
    explicit ReceiveRig(int rows = 5, int columns = 10) : TerminalRig(rows, columns), Rx(Term, Client) {}

    void Receive(const std::string& bytes)
    {
        Input = bytes;
        Client.SetInput(Input.data(), Input.size());
        int cmd;
        while ((cmd = Rx.ProcessReceived()) != -1) {
            Chunks.emplace_back(Rx.Chunk(), Rx.ChunkLength());
            Commands.push_back(cmd);
            Rx.FlushReceived();
        }
    }
    std::string AllChunks() const
    {
        std::string all;
        for (const auto& c : Chunks)
            all += c;
        return all;
    }

    ReceiveDispatch Rx;
    std::string Input;
    std::vector<std::string> Chunks;
    std::vector<int> Commands;
};

class ReceiveDispatchTest : public TerminalTest {
protected:
    void SetUp() override
    {
        TerminalTest::SetUp();
        WaitLength = 0;
    }
    void TearDown() override { WaitLength = 0; }
};

struct LineEndCase {
    int Mode;
    std::string In;
    std::string Out;
};

TEST_F(ReceiveDispatchTest, MapsLineEndsInEveryMode)
{
    const LineEndCase cases[] = {
        {0, "a\r\nb\n\rc\r", "a\r\nb\n\rc\r"},
        {1, "A\rB\nC\r\nD\n\rE", "A\r\nB\r\nC\r\nD\r\nE"},
        {1, "\r\n\r\n", "\r\n\r\n"},
        {1, "\r\r", "\r\n\r\n"},
        {1, "\n\n", "\r\n\r\n"},
        {1, "\rx\n", "\r\nx\r\n"},
        {2, "a\r\nb\n\rc\rd\ne", "a\rb\rc\rd\re"},
        {2, "\r\r\n\n", "\r\r\r"},
        {3, "a\r\nb\n\rc\rd\ne", "a\nb\nc\nd\ne"},
        {3, "\n\n\r\r", "\n\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Mode) + ": " + c.In);
        Opt.CrToCrLf = c.Mode;
        Opt.Scrolling = 3;
        ReceiveRig rig(24, 80);
        rig.Receive(c.In);
        EXPECT_EQ(rig.AllChunks(), c.Out);
    }
}

TEST_F(ReceiveDispatchTest, FiveLineEndsOfEveryKindGiveFiveLines)
{
    for (int emulation : {kEmulationAnsi, kEmulationTty}) {
        SCOPED_TRACE(emulation);
        Opt.Emulation = emulation;
        Opt.CrToCrLf = 1;
        ReceiveRig rig(6, 10);
        rig.Receive("A\rB\nC\r\nD\n\rE");
        EXPECT_EQ(rig.Rows(), (std::vector<std::string>{"A", "B", "C", "D", "E", ""}));
    }
}

TEST_F(ReceiveDispatchTest, Vt102GetsLineEndsUnchanged)
{
    Opt.Emulation = kEmulationVt102;
    Opt.CrToCrLf = 1;
    Opt.Scrolling = 3;
    ReceiveRig rig(24, 80);
    rig.Receive("a\rb\nc\n\r");
    EXPECT_EQ(rig.AllChunks(), "a\rb\nc\n\r");
}

struct ShownCase {
    const char* Name;
    int Emulation;
    bool ShowCtrl;
    std::string In;
    std::string Chunk;
};

TEST_F(ReceiveDispatchTest, ShowsControlCharactersAsCarets)
{
    const ShownCase cases[] = {
        {"SOH with ShowCtrlChars", kEmulationAnsi, true, "a\x01" "b", "a^Ab"},
        {"CR and LF still end lines", kEmulationAnsi, true, "a\r\nb", "a\r\n"},
        {"ESC without ShowCtrlChars", kEmulationAnsi, false, ESC "[1m", ESC "[1m"},
        {"ESC in TTY", kEmulationTty, false, ESC "[1m", "^[[1m"},
        {"BS shown does not erase", kEmulationAnsi, true, "ab\b", "ab^H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Opt.Emulation = c.Emulation;
        Opt.ShowCtrlChars = c.ShowCtrl;
        ReceiveRig rig;
        rig.Receive(c.In);
        EXPECT_EQ(rig.Chunks.front(), c.Chunk);
    }
}

TEST_F(ReceiveDispatchTest, TtyShowsAnEscapeFromTheHostAsCaretBracket)
{
    Opt.Emulation = kEmulationTty;
    ReceiveRig rig;
    rig.Receive(ESC "[2J");
    EXPECT_EQ(rig.Row(0), "^[[2J");
}

TEST_F(ReceiveDispatchTest, StripsTheHighBit)
{
    Opt.StripHighBit = 1;
    ReceiveRig rig;
    rig.Receive("\xC1\xE2");
    EXPECT_EQ(rig.Row(0), "Ab");
}

// Brisk, fast and brute scrolling close a chunk after their number of lines; normal
// scrolling lets lines that no hook acts on share one (see below).
TEST_F(ReceiveDispatchTest, ClosesChunksByTheLineBudgetOfTheScrollingMode)
{
    std::string lines;
    for (int i = 0; i < 30; ++i)
        lines += "line\n";
    struct BudgetCase {
        int Scrolling;
        std::size_t FirstChunkLines;
    };
    for (const BudgetCase c : {BudgetCase{0, 30}, BudgetCase{1, 6}, BudgetCase{2, 12}, BudgetCase{3, 23}}) {
        SCOPED_TRACE(c.Scrolling);
        Opt.Scrolling = c.Scrolling;
        ReceiveRig rig(24, 80);
        rig.Receive(lines);
        EXPECT_EQ(rig.Chunks.front(), lines.substr(0, 5 * c.FirstChunkLines));
        EXPECT_EQ(rig.AllChunks(), lines);
    }
}

// With normal scrolling every line is a chunk of its own as far as anyone can tell:
// lines no hook acts on share a chunk, but a line the line-end hook acts on begins a new
// one, so the lines before it are written when the hook hears of it; with the echo on
// (sent after each chunk) every line is its own chunk.
TEST_F(ReceiveDispatchTest, LinesNoHookActsOnShareAChunk)
{
    const std::string input = "one\r\ntwo\r\nXray\r\nfour\r\nfive\r\n";
    for (const bool echo : {false, true}) {
        SCOPED_TRACE(echo);
        Opt.Scrolling = 0;
        Opt.SendEcho = echo;
        ReceiveRig rig(24, 80);
        std::vector<std::string> heard;
        rig.Rx.Hooks().LineEnded = [&](const char* text, int n) {
            heard.push_back(std::string(text, static_cast<std::size_t>(n)) + "@" + rig.Row(1));
        };
        HookWatch watch{false, {}, 0};
        watch.First['X'] = true;
        rig.Rx.SetLineEndWatch(watch);
        rig.Receive(input);
        const std::vector<std::string> perLine{"one\r\n", "two\r\n", "Xray\r\n", "four\r\n", "five\r\n"};
        const std::vector<std::string> shared{"one\r\ntwo\r\n", "Xray\r\nfour\r\nfive\r\n"};
        EXPECT_EQ(echo ? perLine : shared, rig.Chunks);
        EXPECT_EQ(std::vector<std::string>{"Xray@two"}, heard) << "asked only about its line";
        EXPECT_EQ("five", rig.Row(4));
    }
}

// The line-end hook is asked about a line by what its tail holds: the last 254
// characters, read in one block or a byte at a time.
TEST_F(ReceiveDispatchTest, ALineEndIsAskedAboutAsTheTailReads)
{
    const std::string input = "X" + std::string(300, 'q') + "\r\n" + std::string(300, 'q') + "X" +
                              std::string(253, 'q') + "\r\n" + "qXq\n";
    for (const bool oneByte : {false, true}) {
        SCOPED_TRACE(oneByte);
        Opt.Scrolling = 0;
        ReceiveRig rig(24, 80);
        std::vector<std::string> heard;
        rig.Rx.Hooks().LineEnded = [&](const char* text, int n) { heard.emplace_back(text, static_cast<std::size_t>(n)); };
        HookWatch watch{false, {}, 0};
        watch.First['X'] = true;
        rig.Rx.SetLineEndWatch(watch);
        if (oneByte) {
            for (char c : input)
                rig.Receive(std::string(1, c));
        } else {
            rig.Receive(input);
        }
        EXPECT_EQ(heard, (std::vector<std::string>{"X" + std::string(253, 'q'), "qXq"}));
    }
}

// Lines sharing a chunk change nothing anyone can see: the same bytes handed out all in
// one read and one byte per read (where no two lines can share a chunk) give the same
// screen, capture, bytes sent and line tail, and the hooks hear of the same lines in
// the same order, each time with the same screen and the same bytes sent before it,
// and with the line tail reading what they are given. Lines longer than the tail
// holds have their line end asked about as the tail reads.
TEST_F(ReceiveDispatchTest, SharedChunksLookLikeALineAtATime)
{
    class OneBytePerRead : public MemoryClient {
    public:
        int PeekReceived(const uint8_t*& data) override { return MemoryClient::PeekReceived(data) > 0 ? 1 : 0; }
    };
    struct Outcome {
        std::vector<std::string> Rows;
        int Row = 0;
        int Col = 0;
        std::string Sent;
        std::string Captured;
        std::string Tail;
        std::vector<std::string> Heard;
    };
    const auto run = [](MemoryClient& client, const std::string& input) {
        Outcome out;
        Terminal term(5, 12, client);
        ReceiveDispatch rx(term, client);
        const auto snapshot = [&](const std::string& what) {
            std::string rows;
            for (int r = 0; r < 5; ++r)
                rows += term.Screen().RowText(r) + "|";
            out.Heard.push_back(what + " @" + rows + " sent " + client.Sent);
        };
        rx.Hooks().LineEnded = [&](const char* text, int n) {
            EXPECT_EQ(std::string(rx.Tail().Text()), std::string(text, static_cast<std::size_t>(n)));
            snapshot("line " + std::string(text, static_cast<std::size_t>(n)));
            client.Send("L", 1);
        };
        rx.Hooks().CheckTriggers = [&](const char* text, int n) {
            EXPECT_EQ(std::string(rx.Tail().Text()), std::string(text, static_cast<std::size_t>(n)));
            if (n > 0 && text[n - 1] == '*')
                snapshot("star");
            return false;
        };
        HookWatch stars{false, {}, 1};
        stars.First['*'] = true;
        rx.SetWatch(HookOwner::Triggers, stars);
        HookWatch xLines{false, {}, 0};
        xLines.First['X'] = true;
        rx.SetLineEndWatch(xLines);
        client.SetInput(input.data(), input.size());
        while (rx.ReceivePass(PassLimits{}) != -1) {
        }
        for (int r = 0; r < 5; ++r)
            out.Rows.push_back(term.Screen().RowText(r));
        out.Row = term.Screen().CursorRow();
        out.Col = term.Screen().CursorCol();
        out.Sent = client.Sent;
        out.Captured = client.Captured;
        out.Tail = rx.Tail().Text();
        return out;
    };
    const std::vector<std::vector<std::string>> pieceSets = {
        {"ab", "\r\n", "\n", "\r", "Xy", "*", ESC "[6n", "\b", ESC "[31m", "0123456789abcdef", "c"},
        {"ab", "\r\n", "\n", "X", std::string(150, 'q'), "*", "\b"},
    };
    uint32_t seed = 12345;
    for (int round = 0; round < 400; ++round) {
        const std::vector<std::string>& pieces = pieceSets[round % pieceSets.size()];
        std::string input;
        for (int i = 0; i < 30; ++i) {
            seed = seed * 1103515245u + 12345u;
            input += pieces[(seed >> 16) % pieces.size()];
        }
        SCOPED_TRACE(input);
        Opt.Scrolling = 0;
        MemoryClient whole;
        OneBytePerRead single;
        const Outcome a = run(whole, input);
        const Outcome b = run(single, input);
        ASSERT_EQ(a.Rows, b.Rows);
        ASSERT_EQ(a.Row, b.Row);
        ASSERT_EQ(a.Col, b.Col);
        ASSERT_EQ(a.Sent, b.Sent);
        ASSERT_EQ(a.Captured, b.Captured);
        ASSERT_EQ(a.Tail, b.Tail);
        ASSERT_EQ(a.Heard, b.Heard);
    }
}

TEST_F(ReceiveDispatchTest, ClosesAChunkAt2046Bytes)
{
    ReceiveRig rig;
    rig.Receive(std::string(5000, 'x'));
    ASSERT_EQ(rig.Chunks.size(), 3u);
    EXPECT_EQ(rig.Chunks[0].size(), 2046u);
    EXPECT_EQ(rig.Chunks[1].size(), 2046u);
    EXPECT_EQ(rig.Chunks[2].size(), 908u);
}

TEST_F(ReceiveDispatchTest, ReportsWhenNothingWasWaiting)
{
    ReceiveRig rig;
    EXPECT_EQ(rig.Rx.ProcessReceived(), -1);
    rig.Receive("a");
    EXPECT_EQ(rig.Commands, std::vector<int>{0});
}

TEST_F(ReceiveDispatchTest, KeepsTheLineTail)
{
    ReceiveRig rig;
    rig.Receive("abc\bd");
    EXPECT_STREQ(rig.Rx.Tail().Text(), "abd");
    rig.Receive("xy\r");
    EXPECT_EQ(rig.Rx.Tail().Length(), 0);
    std::string longLine;
    for (int i = 0; i < 300; ++i)
        longLine += static_cast<char>('a' + i % 26);
    rig.Receive(longLine);
    EXPECT_EQ(rig.Rx.Tail().Length(), 254);
    EXPECT_EQ(std::string(rig.Rx.Tail().Text()), longLine.substr(300 - 254));
}

TEST_F(ReceiveDispatchTest, ErasesWithDestructiveBackspaceOutsideVt102)
{
    struct BsCase {
        int Emulation;
        int Destructive;
        std::string Chunk;
        std::string Row;
    };
    const BsCase cases[] = {
        {kEmulationAnsi, 1, "ab\b \b", "a"},
        {kEmulationTty, 1, "ab\b \b", "a"},
        {kEmulationVt102, 1, "ab\b", "ab"},
        {kEmulationAnsi, 0, "ab\b", "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Emulation * 10 + c.Destructive);
        Opt.Emulation = c.Emulation;
        Opt.DestructiveBs = c.Destructive;
        ReceiveRig rig;
        rig.Receive("ab\b");
        EXPECT_EQ(rig.Chunks.front(), c.Chunk);
        EXPECT_EQ(rig.Row(0), c.Row);
        EXPECT_EQ(rig.CursorCol(), 1);
    }
}

const std::string kZmodemStart = "**\x18" "B00";

// A trigger table of one row, as the modem control plugs it in.
ReceiveHooks ZmodemTrigger(ReceiveRig& rig, int& matches)
{
    ReceiveHooks hooks;
    hooks.CheckTriggers = [&rig, &matches](const char* line, int length) {
        int n = static_cast<int>(kZmodemStart.size());
        if (length < n || std::string(line + length - n, n) != kZmodemStart)
            return false;
        ++matches;
        rig.Rx.TakeBackMatching(kZmodemStart.data(), n);
        return true;
    };
    return hooks;
}

TEST_F(ReceiveDispatchTest, ATriggerIsTakenBackFromTheChunkAndClosesIt)
{
    ReceiveRig rig;
    int matches = 0;
    rig.Rx.Hooks() = ZmodemTrigger(rig, matches);
    rig.Receive("ab" + kZmodemStart + "cd");
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(rig.Chunks, (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(rig.Row(0), "abcd");
}

TEST_F(ReceiveDispatchTest, ATriggerIsTakenBackOnlyAsFarAsItIsStillInTheChunk)
{
    ReceiveRig rig;
    int matches = 0;
    rig.Rx.Hooks() = ZmodemTrigger(rig, matches);
    rig.Receive("ab**");
    rig.Receive("\x18" "B00cd");
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(rig.Row(0), "ab**cd");
}

// Hooks told where their matches can begin are skipped over plain runs; they must still
// see every match, at the same byte, as hooks asked at every byte.
TEST_F(ReceiveDispatchTest, WatchedHooksSeeEveryMatchAtTheSameByte)
{
    const std::string prompt = "Password:";
    const std::string inputs[] = {
        "plain text " + kZmodemStart + " after",
        kZmodemStart + "x",
        "* ** *** " + kZmodemStart + kZmodemStart + "end",
        "line\r\n" + kZmodemStart + "\r\nPass Password:Password: x\r\n",
        std::string(3000, 'a') + kZmodemStart + std::string(100, 'b') + prompt,
        "P*P*" + prompt.substr(0, 5) + "\x18" + prompt + "**\x18" "B0",
    };
    struct Run {
        std::vector<std::string> Chunks;
        int Matches = 0;
        int Calls = 0;
        std::vector<std::size_t> Responses;
    };
    const auto run = [&](const std::string& input, bool watched) {
        ReceiveRig rig(5, 80);
        Run r;
        ReceiveHooks hooks = ZmodemTrigger(rig, r.Matches);
        const auto trigger = hooks.CheckTriggers;
        hooks.CheckTriggers = [&r, trigger](const char* line, int length) {
            ++r.Calls;
            return trigger(line, length);
        };
        std::size_t seen = 0;
        hooks.CheckResponses = [&](const char* line, int length) {
            ++r.Calls;
            const auto n = static_cast<int>(prompt.size());
            if (length >= n && std::string(line + length - n, prompt.size()) == prompt)
                r.Responses.push_back(seen);
        };
        hooks.PipAutoStart = nullptr;
        rig.Rx.Hooks() = hooks;
        if (watched) {
            HookWatch triggers{false, {}, 6};
            triggers.First['*'] = true;
            rig.Rx.SetWatch(HookOwner::Triggers, triggers);
            HookWatch responses{false, {}, static_cast<int>(prompt.size())};
            responses.First['P'] = true;
            rig.Rx.SetWatch(HookOwner::Responses, responses);
        }
        // Counting the chunks' bytes tells where in the stream each response matched.
        rig.Rx.Hooks().WaitSatisfied = nullptr;
        const auto respond = rig.Rx.Hooks().CheckResponses;
        rig.Rx.Hooks().CheckResponses = [&](const char* line, int length) {
            seen = rig.Rx.ChunkLength();
            for (const auto& c : rig.Chunks)
                seen += c.size();
            respond(line, length);
        };
        rig.Receive(input);
        r.Chunks = rig.Chunks;
        return r;
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input.substr(0, 40));
        const Run every = run(input, false), watched = run(input, true);
        EXPECT_EQ(watched.Chunks, every.Chunks);
        EXPECT_EQ(watched.Matches, every.Matches);
        EXPECT_EQ(watched.Responses, every.Responses);
        EXPECT_LE(watched.Calls, every.Calls);
    }
    // Over a long plain run the hooks are hardly asked at all.
    const Run every = run(inputs[4], false), watched = run(inputs[4], true);
    EXPECT_LT(watched.Calls * 10, every.Calls);
}

TEST_F(ReceiveDispatchTest, WithoutATriggerTheFrameIsShown)
{
    ReceiveRig rig;
    rig.Receive("ab" + kZmodemStart);
    EXPECT_EQ(rig.Chunks, std::vector<std::string>{"ab" + kZmodemStart});
}

TEST_F(ReceiveDispatchTest, PlugInStartsAreTakenBackAndResponsesSeeTheLine)
{
    ReceiveRig rig;
    std::vector<std::string> seen;
    ReceiveHooks hooks;
    hooks.PipAutoStart = [](const char* line, int length) {
        return length >= 3 && std::string(line + length - 3) == "XYZ" ? 3 : 0;
    };
    hooks.CheckResponses = [&seen](const char* line, int length) { seen.emplace_back(line, length); };
    rig.Rx.Hooks() = hooks;
    rig.Receive("aXYZ\r\nb");
    EXPECT_EQ(rig.AllChunks(), "a\r\nb");
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "aX", "aXY", "aXYZ", "b"}));
}

TEST_F(ReceiveDispatchTest, SatisfiesTheScriptsWait)
{
    struct WaitCase {
        const char* Name;
        std::string Wait;
        int Length;
        std::string In;
        std::string FirstChunk;  // the chunk that ends with the wait satisfied; empty: never
    };
    const WaitCase cases[] = {
        {"a text", "ogin:", 5, "please login: now", "please login:"},
        {"case counts", "ogin:", 5, "LOGIN: now", ""},
        {"a line end", "\r", 1, "abc\ndef", "abc\n"},
        {"a whole line skips an empty one", std::string("\r\r", 2), 1, "\r\nabc\rdef", "\r\nabc\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Opt.Scrolling = 3;
        ReceiveRig rig(24, 80);
        int stops = 0;
        ReceiveHooks hooks;
        hooks.WaitSatisfied = [&stops] { ++stops; };
        rig.Rx.Hooks() = hooks;
        std::fill(std::begin(WaitString), std::end(WaitString), 0);
        std::copy(c.Wait.begin(), c.Wait.end(), WaitString);
        WaitLength = c.Length;
        rig.Receive(c.In);
        if (c.FirstChunk.empty()) {
            EXPECT_EQ(stops, 0);
            EXPECT_EQ(WaitLength, c.Length);
            EXPECT_EQ(rig.Commands, std::vector<int>{0});
        } else {
            EXPECT_EQ(stops, 1);
            EXPECT_EQ(WaitLength, 0);
            EXPECT_EQ(rig.Chunks.front(), c.FirstChunk);
            EXPECT_EQ(rig.Commands.front(), 8045);
        }
        WaitLength = 0;
    }
}

TEST_F(ReceiveDispatchTest, ANewWaitStartsTheLineTailAfresh)
{
    ReceiveRig rig;
    rig.Receive("abc");
    std::copy_n("zz", 3, WaitString);
    WaitLength = 2;
    rig.Receive("d");
    EXPECT_STREQ(rig.Rx.Tail().Text(), "d");
}

TEST_F(ReceiveDispatchTest, FlushEchoesAndDumps)
{
    Opt.SendEcho = 1;
    ReceiveRig rig(5, 80);
    rig.Receive("hi");
    EXPECT_EQ(rig.Client.Sent, "hi");
    Opt.SendEcho = 0;
    Opt.HexDump = 1;
    rig.Receive("AB");
    EXPECT_EQ(rig.Row(0), "hi| 41 42");
}

TEST_F(ReceiveDispatchTest, EchoesTypedBytesLocally)
{
    struct EchoCase {
        const char* Name;
        int LocalEcho;
        int DestructiveBs;
        std::string Typed;
        std::vector<std::string> Rows;
    };
    const EchoCase cases[] = {
        {"no echo", 0, 1, "ab\r", {}},
        {"echo", 1, 0, "ab", {"ab"}},
        {"CR gets a line feed", 1, 0, "ab\rc", {"ab", "c"}},
        {"destructive BS erases", 1, 1, "ab\b", {"a"}},
        {"plain BS moves back", 1, 0, "ab\bc", {"ac"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Opt.LocalEcho = c.LocalEcho;
        Opt.DestructiveBs = c.DestructiveBs;
        ReceiveRig rig;
        for (char ch : c.Typed)
            rig.Rx.SendTyped(static_cast<unsigned char>(ch));
        EXPECT_EQ(rig.Client.Typed, c.Typed);
        std::vector<std::string> rows = c.Rows;
        rows.resize(5);
        EXPECT_EQ(rig.Rows(), rows);
    }
}

// A pass writes each chunk before it prepares the next, as separate polls did: when a
// line ends, the lines before it are on the screen already. It ends when the line has
// nothing more, or after the chunk at which its caller says stop.
TEST_F(ReceiveDispatchTest, APassWritesEachChunkBeforePreparingTheNext)
{
    Opt.Scrolling = 0;
    ReceiveRig rig(5, 10);
    std::vector<std::string> seen;
    rig.Rx.Hooks().LineEnded = [&](const char* line, int n) {
        seen.push_back(std::string(line, static_cast<std::size_t>(n)) + "@" + rig.Row(0) + "," + rig.Row(1));
    };
    rig.Input = "a\r\nb\r\nc\r\n";
    rig.Client.SetInput(rig.Input.data(), rig.Input.size());
    EXPECT_EQ(0, rig.Rx.ReceivePass(PassLimits{}));
    EXPECT_EQ((std::vector<std::string>{"a@,", "b@a,", "c@a,b"}), seen);
    EXPECT_EQ("c", rig.Row(2));
    EXPECT_EQ(-1, rig.Rx.ReceivePass(PassLimits{})) << "nothing waiting";

    static int chunks;
    chunks = 0;
    PassLimits stopAfterOne;
    stopAfterOne.Stop = [] { return ++chunks >= 1; };
    rig.Input = "d\r\ne\r\n";
    rig.Client.SetInput(rig.Input.data(), rig.Input.size());
    EXPECT_EQ(0, rig.Rx.ReceivePass(stopAfterOne));
    EXPECT_EQ(1, chunks);
    EXPECT_EQ("d", rig.Row(3));
    EXPECT_EQ("", rig.Row(4)) << "the second line waits for the next pass";
    EXPECT_EQ(0, rig.Rx.ReceivePass(PassLimits{}));
    EXPECT_EQ("d", rig.Row(2));
    EXPECT_EQ("e", rig.Row(3));
}

} // namespace
} // namespace yax::test
