// The emulated modem's command side on a fake line and clock: echo and result codes,
// S-registers, the escape with its guard times, DTR and carrier rules, scripted drops,
// and the number table.
#include "tools/modem/HayesModem.h"
#include "tools/modem/NumberTable.h"

#include <gtest/gtest.h>

namespace yax::modem {
namespace {

// Records what the emulated modem does: the text sent to each side, the carrier changes in order,
// and the counts of connects and disconnects.
struct Line {
    std::string Terminal;   // what the terminal received
    std::string Remote;     // what went to the far side
    std::vector<bool> Carrier;
    int Connects = 0, Disconnects = 0;
    // The callbacks capture this Line, so it must outlive the modem. Connect always succeeds, and
    // the line rate is fixed at 19200.
    HayesModem::Io Io()
    {
        HayesModem::Io io;
        io.ToTerminal = [this](const std::string& s) { Terminal += s; };
        io.ToRemote = [this](const std::string& s) { Remote += s; };
        io.Connect = [this](const Target&) { ++Connects; return true; };
        io.Disconnect = [this] { ++Disconnects; };
        io.Carrier = [this](bool on) { Carrier.push_back(on); };
        io.LineRate = [] { return 19200L; };
        return io;
    }
};

// Two targets: the demo number with no delay, and number 1, which reports 2400 and drops after
// five bytes. A parse error fails the calling test.
std::vector<NumberEntry> Table()
{
    std::vector<std::string> errors;
    auto table = ParseNumberTable("555-0100 demo delay=0\n1 demo delay=0 drop=5 rate=2400\n", errors);
    EXPECT_TRUE(errors.empty());
    return table;
}

// Dials the demo number at time 0 and lets it connect.
void Connect(HayesModem& modem, Line& line, const char* number = "555-0100")
{
    // Times are in milliseconds. The tick at 1 lets the zero-delay dial complete, and the terminal
    // is cleared so callers see only what follows.
    modem.FromTerminal(std::string("ATDT ") + number + "\r", 0);
    modem.Tick(1);
    ASSERT_TRUE(modem.Online());
    line.Terminal.clear();
}

// The cases run on one modem in order, so settings carry over. ATS7? prints the register as three
// digits. After ATE0 nothing is echoed, and after ATV0 results are digits, 0 for OK and 4 for
// ERROR. After ATQ1 nothing is reported at all, not even the reply to Q1 itself.
TEST(HayesModem, EchoResultsInWordsAndDigits)
{
    Line line;
    HayesModem modem(line.Io(), Table());
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        {"AT\r", "AT\r\r\nOK\r\n"},
        {"at&c1 s7=30\r", "at&c1 s7=30\r\r\nOK\r\n"},
        {"ATS7?\r", "ATS7?\r\r\n030\r\n\r\nOK\r\n"},
        {"ATJ\r", "ATJ\r\r\nERROR\r\n"},
        {"ATE0\r", "ATE0\r\r\nOK\r\n"},
        {"ATV0\r", "0\r"},
        {"AT S300=1\r", "4\r"},
        {"ATQ1\r", ""},
        {"AT\r", ""},
        {"hello\r", ""},   // not a command
    };
    for (const auto& c : cases) {
        line.Terminal.clear();
        modem.FromTerminal(c.In, 0);
        EXPECT_EQ(line.Terminal, c.Out) << c.In;
    }
}

// The first pluses follow data and stay data. The pluses at 10100 follow a second of quiet, but
// the modem also waits a second after them, so command mode starts at 11200 and not at 10500. The
// pluses still reach the far side and the call stays connected. ATO returns to data, and ATH ends
// the call with one disconnect.
TEST(HayesModem, EscapeNeedsSilenceBeforeAndAfter)
{
    Line line;
    HayesModem modem(line.Io(), Table());
    Connect(modem, line);
    EXPECT_EQ(line.Carrier, std::vector<bool>{true});
    // Pluses inside data are data.
    modem.FromTerminal("x+++", 5000);
    modem.Tick(9000);
    EXPECT_TRUE(modem.Online());
    // A second of silence, the three pluses, a second of silence: command mode.
    modem.FromTerminal("+++", 10100);
    modem.Tick(10500);
    EXPECT_TRUE(modem.Online());
    modem.Tick(11200);
    EXPECT_FALSE(modem.Online());
    EXPECT_TRUE(modem.Connected());
    EXPECT_EQ(line.Terminal, "\r\nOK\r\n");
    EXPECT_EQ(line.Remote, "x++++++");
    modem.FromTerminal("ATO\r", 12000);
    EXPECT_TRUE(modem.Online());
    modem.FromTerminal("+++", 14000);
    modem.Tick(15100);
    line.Terminal.clear();
    modem.FromTerminal("ATH\r", 16000);
    EXPECT_EQ(line.Terminal, "ATH\r\r\nOK\r\n");
    EXPECT_EQ(line.Carrier, (std::vector<bool>{true, false}));
    EXPECT_EQ(line.Disconnects, 1);
}

// Each case uses a fresh modem, and Connect clears the setting's own reply. Said is therefore only
// what the DTR drop caused: &D0 ignores it, &D1 returns to command mode and keeps the call, and
// &D2 hangs up.
TEST(HayesModem, DtrDropFollowsAmpersandD)
{
    const struct {
        const char* Setting;
        bool Connected;
        const char* Said;
    } cases[] = {
        {"AT&D0\r", true, ""}, {"AT&D1\r", true, "\r\nOK\r\n"}, {"AT&D2\r", false, "\r\nNO CARRIER\r\n"},
    };
    for (const auto& c : cases) {
        Line line;
        HayesModem modem(line.Io(), Table());
        modem.FromTerminal(c.Setting, 0);
        Connect(modem, line);
        modem.SetDtr(false);
        EXPECT_EQ(modem.Connected(), c.Connected) << c.Setting;
        EXPECT_EQ(line.Terminal, c.Said) << c.Setting;
        modem.SetDtr(true);
    }
}

// &C0 reports carrier with no call. &C1 makes carrier follow the call, and there is none here.
TEST(HayesModem, CarrierAlwaysOnWithAmpersandC0)
{
    Line line;
    HayesModem modem(line.Io(), Table());
    modem.FromTerminal("AT&C0\r", 0);
    EXPECT_TRUE(modem.Carrier());
    modem.FromTerminal("AT&C1\r", 0);
    EXPECT_FALSE(modem.Carrier());
}

// Number 1 reports its scripted rate instead of the line's 19200. Its drop counts bytes across
// FromRemote calls, so five bytes reach the terminal before the carrier falls.
TEST(HayesModem, ScriptedDropAfterBytesAndReportedRate)
{
    Line line;
    HayesModem modem(line.Io(), Table());
    modem.FromTerminal("ATDT1\r", 0);
    modem.Tick(1);
    EXPECT_NE(line.Terminal.find("\r\nCONNECT 2400\r\n"), std::string::npos);
    line.Terminal.clear();
    modem.FromRemote("abc");
    modem.FromRemote("defgh");
    EXPECT_EQ(line.Terminal, "abcde\r\nNO CARRIER\r\n");
    EXPECT_FALSE(modem.Carrier());
}

// An unknown number gives no result at 500 ms and NO CARRIER by 1000. A character typed during a
// dial aborts it before Connect is called, so Connects stays 0.
TEST(HayesModem, UnknownNumberAndKeyDuringDial)
{
    Line line;
    HayesModem modem(line.Io(), Table());
    modem.FromTerminal("ATE0\r", 0);
    line.Terminal.clear();
    modem.FromTerminal("ATDT 999\r", 0);
    modem.Tick(500);
    EXPECT_EQ(line.Terminal, "");
    modem.Tick(1000);
    EXPECT_EQ(line.Terminal, "\r\nNO CARRIER\r\n");
    line.Terminal.clear();
    modem.FromTerminal("ATDT 555-0100\r", 2000);
    modem.FromTerminal("x", 2000);
    EXPECT_EQ(line.Terminal, "\r\nNO CARRIER\r\n");
    EXPECT_EQ(line.Connects, 0);
}

// Error lines are counted from 1, including the comment, and bad lines are dropped, leaving four
// entries. Punctuation is stripped from numbers, and Lookup ignores a T and dashes in the dialled
// text. Raw means no telnet, the no-answer target defaults to a 3-second delay, and brackets
// around an IPv6 host are removed. A dialled host:port that is absent from the table still yields
// a TCP target.
TEST(NumberTable, TargetsOptionsAndBadLines)
{
    std::vector<std::string> errors;
    auto table = ParseNumberTable("# comment\n"
                                  "(555)01-00  demo\n"
                                  "2  bbs.example.org:23 raw delay=4\n"
                                  "3  no-answer\n"
                                  "4  somewhere\n"
                                  "5  demo delay=x\n"
                                  "6  [::1]:2323\n",
                                  errors);
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(errors, (std::vector<std::string>{"line 5: unknown target \"somewhere\"", "line 6: bad option \"delay=x\""}));
    EXPECT_EQ(table[0].Number, "55501" "00");
    auto t = Lookup(table, "T 555-0100");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Kind, TargetKind::Demo);
    t = Lookup(table, "2");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Host, "bbs.example.org");
    EXPECT_EQ(t->Port, "23");
    EXPECT_FALSE(t->Telnet);
    EXPECT_EQ(t->DelaySeconds, 4);
    EXPECT_EQ(Lookup(table, "3")->DelaySeconds, 3);
    EXPECT_EQ(Lookup(table, "6")->Host, "::1");
    t = Lookup(table, "T 127.0.0.1:2323");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Kind, TargetKind::Tcp);
    EXPECT_EQ(t->Host, "127.0.0.1");
    EXPECT_FALSE(Lookup(table, "77"));
}

} // namespace
} // namespace yax::modem
