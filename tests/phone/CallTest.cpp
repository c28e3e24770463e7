// Whole calls through yax-modem with the real port driver: dial, connect, the session
// headers and the calling-log line, hang-up by DTR and by the escape string, redial
// after BUSY, the CONNECT rate, and telnet to a TCP server of the test.
#include "tests/phone/ModemFixture.h"

#include "app/Platform.h"
#include "capture/Capture.h"
#include "options/Options.h"
#include "phone/book/PhoneBook.h"
#include "phone/calllog/CallLog.h"
#include "phone/dial/Dialing.h"
#include "phone/timer/ConnTimer.h"
#include "serial/Port.h"
#include "serial/modem/ModemControl.h"
#include "terminal/keyboard/Macros.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace yax::test {
namespace {

using CallTest = ModemTest;

// Writes a one-entry book to the fixture's program directory before yax-modem starts. The tilde
// marks a mnemonic, so the call is expected under the name without it.
void SaveMailbox()
{
    auto book = std::make_unique<PhoneBook>();
    PhoneEntry& e = (*book)[0];
    e = PhoneEntry{};
    SetField(e.Name, "~Mailbox");
    SetField(e.Number, "555-0100");
    SetField(e.EntryPassword, "pw42");
    e.Zone = 0;
    ASSERT_EQ(PhoneBookSave(*book), 0);
}

TEST_F(CallTest, PhoneBookCallConnectsLogsAndHangsUpByDtr)
{
    // With DtrHangup set, HangupCall is expected to end the call by dropping DTR. The next test
    // covers the escape-string branch.
    Opt.DtrHangup = 1;
    SetText(Opt.UnitLength[0].Text, "360");
    SaveMailbox();
    StartModem();
    auto book = std::make_unique<PhoneBook>();
    // The book is read back from disk, so the dial uses what PhoneBookSave wrote. A count of 1
    // shows that only the used slot was stored.
    ASSERT_EQ(PhoneBookLoad(*book), 1);

    DialEntries(*book, {0});
    EXPECT_TRUE(desktop.Logged("popup:Dialing 555-0100:"));
    EXPECT_EQ(Dialing.ConnectionName, "Mailbox");
    // CarrierState is then polled through PumpUntil, because only Pump passes CarrierPresent on to
    // CarrierChanged.
    ASSERT_EQ(WaitForConnection(5000), CallResult::Connected);
    ASSERT_TRUE(PumpUntil([] { return CarrierState; }));
    EXPECT_EQ(CallName, "Mailbox");
    EXPECT_EQ(ConnectPassword, "pw42");
    EXPECT_TRUE(ConnectionTimer.Running);
    // Waiting for the demo host's greeting makes sure the capture holds text from after the
    // connect. The session header, opened by CR LF and a *** line, must stand in it.
    ASSERT_TRUE(PumpUntil([this] { return CaptureText().find("YAX demo host") != std::string::npos; }));
    const std::string capture = CaptureText();
    EXPECT_NE(capture.find("\r\n***\r\n*** CONNECT TO Mailbox\r\n*** date "), std::string::npos);

    // Hanging up must stop the connection timer, write the closing header and clear the dialled
    // number and the password, so a later call starts from empty state.
    HangupCall();
    ASSERT_TRUE(PumpUntil([] { return !CarrierState; }));
    EXPECT_FALSE(ConnectionTimer.Running);
    EXPECT_NE(CaptureText().find("\r\n***\r\n*** DISCONNECT\r\n*** time "), std::string::npos);
    EXPECT_TRUE(Dialing.DialledNumber.empty());
    EXPECT_TRUE(ConnectPassword.empty());

    // The whole file must match one fixed-width row, so exactly one line was written. The row
    // holds the date with a four-digit year, the time, the padded name, a duration under ten
    // seconds and a cost of the form 0.dd, ended by CR LF.
    const std::string log = ReadFile(home.Path("CALLING.LOG"));
    EXPECT_TRUE(std::regex_match(log, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d  Mailbox            )"
                                                 R"(  00:00:0\d       0\.\d\d\r\n)")))
        << log;
    // Reloading shows that the hang-up also set the entry's LastCall to today's day number and
    // saved the book.
    ASSERT_EQ(PhoneBookLoad(*book), 1);
    EXPECT_EQ((*book)[0].LastCall, TodayDayNumber());
}

TEST_F(CallTest, EscapeStringHangsUpANumberDialledByHand)
{
    // With DtrHangup off, HangupCall must end the call with the escape string instead.
    Opt.DtrHangup = 0;
    StartModem();
    Dial("555-0100");
    ASSERT_EQ(WaitForConnection(5000), CallResult::Connected);
    ASSERT_TRUE(PumpUntil([] { return CarrierState; }));
    // A number dialled by hand has no entry, so the number itself becomes the call name and fills
    // the name column of the log.
    EXPECT_EQ(CallName, "555-0100");
    HangupCall();
    ASSERT_TRUE(PumpUntil([] { return !CarrierState; }));
    EXPECT_NE(ReadFile(home.Path("CALLING.LOG")).find("  555-0100           "), std::string::npos);
}

TEST_F(CallTest, RedialAfterBusyDialsTheNumberAgainWithoutItsName)
{
    StartModem();
    // A tab splits the dial text into the number and the connection name. The busy target of the
    // table answers BUSY.
    Dial("555-0111\tBusy box");
    EXPECT_EQ(Dialing.ConnectionName, "Busy box");
    EXPECT_EQ(WaitForConnection(5000), CallResult::Busy);
    // Redial returns the last number and drops the name, so the second attempt runs by number
    // only.
    EXPECT_EQ(Redial(), "555-0111");
    EXPECT_TRUE(Dialing.ConnectionName.empty());
    EXPECT_EQ(WaitForConnection(5000), CallResult::Busy);
    EXPECT_FALSE(CarrierState);
    // Counting BUSY in the capture shows that each attempt printed its own result. Each search
    // restarts one character past the previous hit.
    int busy = 0;
    const std::string capture = CaptureText();
    for (auto at = capture.find("BUSY"); at != std::string::npos; at = capture.find("BUSY", at + 1))
        ++busy;
    EXPECT_EQ(busy, 2);
}

TEST_F(CallTest, ConnectRateSwitchesTheLineOnlyToLineRates)
{
    // The table must be replaced before StartModem, which writes it out for yax-modem. Each number
    // reports its own CONNECT rate after one second.
    numbers = "1 demo delay=1 rate=12000\n2 demo delay=1 rate=14400\n3 demo delay=1 rate=2400\n";
    // AutoSpeed lets a CONNECT rate change Opt.Baud. The cases run in order on one line, so each
    // starts from the rate the previous one left: 12000 is not a line rate and keeps 19200, 14400
    // switches to 14400, and 2400 switches down from 14400.
    Opt.AutoSpeed = 1;
    Opt.DtrHangup = 1;
    Opt.Baud = 19200;
    StartModem();
    const struct {
        const char* Number;
        const char* Message;
        int Baud;
    } cases[] = {{"1", "CONNECT 12000\r", 19200}, {"2", "CONNECT 14400\r", 14400}, {"3", "CONNECT 2400\r", 2400}};
    for (const auto& c : cases) {
        // Clearing the capture lets the search below see only this call's CONNECT line.
        CaptureClear();
        Dial(c.Number);
        ASSERT_EQ(WaitForConnection(5000), CallResult::Connected) << c.Number;
        // The rate is decided once the message's line has ended.
        ASSERT_TRUE(PumpUntil([&] { return CaptureText().find(c.Message) != std::string::npos; })) << c.Number;
        EXPECT_EQ(Opt.Baud, c.Baud) << c.Number;
        HangupCall();
        ASSERT_TRUE(PumpUntil([] { return !CarrierState; }));
    }
}

// A telnet server of the test: negotiates, sends data with an IAC in it and keeps what
// arrives.
class TelnetServer {
public:
    // Binds to loopback with a zero port so the system picks a free one, then reads the port back
    // with getsockname. Tests need this port before they can dial the server.
    TelnetServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 1);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    // Setting m_stop before the join lets Serve leave its 50 ms poll loops. The listening socket
    // is closed only once the thread has ended.
    ~TelnetServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    int Port() const { return m_port; }
    // Returns a copy taken under the mutex, because Serve appends from its own thread.
    std::string Received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

private:
    // Serves a single connection. It waits for the client in 50 ms polls so a stop is noticed,
    // sends the greeting, then keeps every received byte until the peer closes, recv fails or a
    // stop is set.
    void Serve()
    {
        pollfd p{m_listen, POLLIN, 0};
        while (!m_stop && ::poll(&p, 1, 50) <= 0) {
        }
        if (m_stop)
            return;
        int fd = ::accept(m_listen, nullptr, nullptr);
        // DO TTYPE must be refused; BINARY both ways agreed; then data with IAC IAC.
        static const char kHello[] = "\xff\xfd\x18\xff\xfd\x00\xff\xfb\x00welcome\xff\xff!";
        // The length comes from the array, not from the text, because the greeting holds zero
        // bytes that would end a C string.
        const std::string hello(kHello, sizeof kHello - 1);
        ::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);
        pollfd q{fd, POLLIN, 0};
        while (!m_stop) {
            if (::poll(&q, 1, 50) <= 0)
                continue;
            char buf[512];
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // Zero means the peer closed and a negative value means an error; either one ends the
            // connection.
            if (n <= 0)
                break;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.append(buf, static_cast<std::size_t>(n));
        }
        ::close(fd);
    }

    int m_listen = -1;
    int m_port = 0;
    // Written by the destructor and read by the serving thread, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // Guards m_received between Serve and Received.
    std::mutex m_mutex;
    std::string m_received;
};

TEST_F(CallTest, TelnetCarriesEveryByteBothWays)
{
    TelnetServer server;
    Opt.DtrHangup = 1;
    StartModem();
    desktop.OnPump = nullptr;   // this test reads the line itself
    // A dialled host:port that is absent from the number table is taken as a TCP target, here the
    // test's server.
    Dial("127.0.0.1:" + std::to_string(server.Port()));
    ASSERT_EQ(WaitForConnection(5000), CallResult::Connected);

    std::string got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The server sends the 0xff data byte doubled, and waiting for it to arrive single shows the
    // doubling was undone on the way in. The modem's CONNECT word is read through the same port.
    while (got.find("welcome\xff!") == std::string::npos && std::chrono::steady_clock::now() < until) {
        for (int b = PortGetByte(); b != kNoByte; b = PortGetByte())
            got += static_cast<char>(b);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(got.find("CONNECT"), std::string::npos);
    EXPECT_NE(got.find("welcome\xff!"), std::string::npos) << got;

    // The server must get the 0xff doubled and nothing inserted after the CR. Waiting for 0xfe,
    // the last byte, makes sure the whole write has arrived.
    ASSERT_EQ(PortWrite("\xff\x00\r\xfe", 4), 0);
    const auto until2 = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.Received().find("\xfe") == std::string::npos && std::chrono::steady_clock::now() < until2)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string received = server.Received();
    EXPECT_NE(received.find(std::string("\xff\xfc\x18", 3)), std::string::npos);  // WONT TTYPE
    EXPECT_NE(received.find(std::string("\xff\xfb\x00", 3)), std::string::npos);  // WILL BINARY
    EXPECT_NE(received.find(std::string("\xff\xfd\x00", 3)), std::string::npos);  // DO BINARY
    EXPECT_NE(received.find(std::string("\xff\xff\x00\r\xfe", 5)), std::string::npos);
    HangupCall();
}

TEST_F(CallTest, ModemSendPausesForTildes)
{
    StartModem();
    desktop.OnPump = nullptr;
    // ATE0 stops the echo, and DiscardModemEcho drops the reply to the init string. Only the
    // answer to the command sent below is left to read.
    SetText(Opt.ModemInit, "ATE0");
    ModemInitialize();
    DiscardModemEcho();
    const auto start = std::chrono::steady_clock::now();
    // The tildes pause inside ModemSend itself, so the call's own duration must cover both pauses,
    // at least 680 ms together. ^M goes out as the CR that ends the command.
    ModemSend("AT~~I^M");
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(ms.count(), 680);
    std::string got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (got.find("OK") == std::string::npos && std::chrono::steady_clock::now() < until) {
        for (int b = PortGetByte(); b != kNoByte; b = PortGetByte())
            got += static_cast<char>(b);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The modem saw one command, ATI and CR, despite the pause inside it.
    EXPECT_EQ(got, "\r\nyax-modem\r\n\r\nOK\r\n");
}

} // namespace
} // namespace yax::test
