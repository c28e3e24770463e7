// The chat field's tests.
#include "tests/status/ChatFieldTest.h"

#include "app/Commands.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "terminal/ProgramTerminal.h"

#include <QLineEdit>
#include <QTest>

#include <cstdlib>

namespace yax::test {

void ChatFieldTest::init()
{
    // The scripted desktop comes first so that any command the chat field posts, such as its close
    // request, lands in Posted for the tests to read.
    m_desktop = std::make_unique<ScriptedDesktop>();
    // Options start from their defaults in each test; a zero character delay lets the paced sender
    // write at once, and local echo is off.
    OptionsReset(Opt);
    Opt.AsciiCharDelay = 0;
    Opt.LocalEcho = 0;
    Startup = StartupSettings{};
    // The pseudo-terminal's slave path is the device the port opens, so whatever the chat field
    // sends can be read back through m_peer->Receive.
    m_peer = std::make_unique<PtyPeer>();
    m_lockDir = std::make_unique<TempDir>();
    Startup.DeviceName = m_peer->SlavePath();
    // The lock directory is set before PortOpen so the open sees it; the third argument 1
    // overwrites any value already in the environment.
    setenv("YAX_LOCKDIR", m_lockDir->Path().c_str(), 1);
    // If the port fails to open, QCOMPARE ends init here and the test function is not run.
    QCOMPARE(PortOpen(), 0);
    PortApplySettings();
    SetScrollLock(false);
    // The terminal and its dispatcher share m_client, and InstallTerminal makes them the program's
    // current ones before any text is sent.
    m_term = std::make_unique<Terminal>(24, 80, m_client);
    m_receive = std::make_unique<ReceiveDispatch>(*m_term, m_client);
    InstallTerminal(m_term.get(), m_receive.get());
    // The field has no parent; it is sized to its own strip height and shown, and events are run
    // so its layout is done before the first key.
    m_chat = std::make_unique<gui::ChatField>(nullptr);
    m_chat->resize(500, m_chat->StripHeight());
    m_chat->ShowChat(true);
    QCoreApplication::processEvents();
}

void ChatFieldTest::cleanup()
{
    // Teardown runs in reverse: the field and the installed terminal go before the objects they
    // point to, and the port closes before its peer and lock directory are removed.
    m_chat.reset();
    InstallTerminal(nullptr, nullptr);
    m_receive.reset();
    m_term.reset();
    PortClose();
    unsetenv("YAX_LOCKDIR");
    m_peer.reset();
    m_lockDir.reset();
    m_desktop.reset();
}

void ChatFieldTest::Type(const QString& text)
{
    // One key event per character goes into the entry, so the entry's own key handling runs as it
    // would for typing.
    QTest::keyClicks(m_chat->Entry(), text);
}

void ChatFieldTest::historyBrowsesBackAndForth()
{
    // An empty history has no previous line, and Next on it yields an empty string.
    gui::ChatHistory h;
    QVERIFY(!h.Previous());
    QCOMPARE(h.Next(), std::string());
    for (const char* line : {"one", "two", "three"})
        h.Add(line);
    QCOMPARE(*h.Previous(), std::string("three"));
    QCOMPARE(*h.Previous(), std::string("two"));
    QCOMPARE(*h.Previous(), std::string("one"));
    // Previous stops at the oldest line instead of wrapping round.
    QVERIFY(!h.Previous());
    QCOMPARE(h.Next(), std::string("two"));
    QCOMPARE(h.Next(), std::string("three"));
    QCOMPARE(h.Next(), std::string());   // after the newest: an empty field
    QCOMPARE(h.Next(), std::string());
    QCOMPARE(*h.Previous(), std::string("three"));
    // A new line starts the browsing after it again.
    h.Add("four");
    QCOMPARE(*h.Previous(), std::string("four"));
    // Each line costs its length plus one byte: one, two, three and four take 4, 4, 6 and 5, 19 in
    // all.
    QCOMPARE(h.Used(), std::size_t{4 + 4 + 6 + 5});
}

void ChatFieldTest::historyDropsTheOldestLinesWhenFull()
{
    gui::ChatHistory h;
    // Lines of 254 characters take 255 bytes: 16 fit in the 4095-byte store.
    for (int i = 0; i < 20; ++i)
        h.Add(std::string(254, static_cast<char>('a' + i)));
    // 16 lines take 16 × 255 = 4080 bytes and a seventeenth would need 4335, so lines a to d were
    // dropped and e to t remain.
    QCOMPARE(h.Lines(), 16);
    QVERIFY(h.Used() <= gui::ChatHistory::kSize);
    for (int i = 19; i >= 4; --i)
        QCOMPARE(*h.Previous(), std::string(254, static_cast<char>('a' + i)));
    QVERIFY(!h.Previous());

    // A short line still fits behind them (4080 + 2 bytes); a longer one pushes out
    // just the oldest line.
    h.Add("x");
    QCOMPARE(h.Lines(), 17);
    // 4080 + 2 + 21 = 4103 is over 4095, so the oldest line, e, goes, leaving 15 × 255 + 2 + 21 =
    // 3848 bytes in 17 lines.
    h.Add(std::string(20, 'y'));
    QCOMPARE(h.Lines(), 17);
    QCOMPARE(h.Used(), std::size_t{15 * 255 + 2 + 21});
    QCOMPARE(*h.Previous(), std::string(20, 'y'));
    QCOMPARE(*h.Previous(), std::string("x"));
    QCOMPARE(*h.Previous(), std::string(254, 't'));

    // A line longer than the store is cut to what fits and stands alone.
    h.Add(std::string(5000, 'L'));
    // The 5000 characters are cut to kSize − 1, so with the one extra byte the line fills the
    // store exactly.
    QCOMPARE(h.Lines(), 1);
    QCOMPARE(h.Used(), gui::ChatHistory::kSize);
    QCOMPARE(h.Previous()->size(), gui::ChatHistory::kSize - 1);
}

void ChatFieldTest::historyKeepsNoEmptyLines()
{
    gui::ChatHistory h;
    h.Add("");
    // A line is cut at its first NUL byte: one starting with NUL is empty and is not kept, while
    // ab followed by NUL keeps ab.
    h.Add(std::string("\0abc", 4));
    QCOMPARE(h.Lines(), 0);
    h.Add(std::string("ab\0cd", 5));
    QCOMPARE(*h.Previous(), std::string("ab"));
}

void ChatFieldTest::enterSendsTheTextAndACarriageReturn()
{
    Type("hello");
    QTest::keyClick(m_chat->Entry(), Qt::Key_Return);
    // Exactly six bytes are read; the entry is then empty and the line is in the history.
    QCOMPARE(m_peer->Receive(6), std::string("hello\r"));
    QCOMPARE(m_chat->Entry()->text(), QString());
    QCOMPARE(m_chat->History().Lines(), 1);

    // An empty field sends the line end alone and keeps nothing.
    QTest::keyClick(m_chat->Entry(), Qt::Key_Enter);
    // The keypad Enter key sends as Return does.
    QCOMPARE(m_peer->Receive(1), std::string("\r"));
    QCOMPARE(m_chat->History().Lines(), 1);

    // The line ends follow the ASCII upload's option.
    Opt.AsciiCrToCrLf = 1;
    // With AsciiCrToCrLf set each carriage return goes out followed by a line feed, so hi takes
    // four bytes.
    Type("hi");
    QTest::keyClick(m_chat->Entry(), Qt::Key_Return);
    QCOMPARE(m_peer->Receive(4), std::string("hi\r\n"));
    // After Enter no transfer is left marked active.
    QVERIFY(!TransferActive);
}

void ChatFieldTest::upAndDownBringBackTheLinesSent()
{
    QTest::keyClick(m_chat->Entry(), Qt::Key_Up);
    QCOMPARE(m_chat->Entry()->text(), QString());
    for (const char* line : {"first", "second"}) {
        Type(line);
        QTest::keyClick(m_chat->Entry(), Qt::Key_Return);
    }
    // Draining the 6 + 7 bytes of first and second with their carriage returns keeps them out of
    // any later read.
    m_peer->Receive(13);
    QTest::keyClick(m_chat->Entry(), Qt::Key_Up);
    QCOMPARE(m_chat->Entry()->text(), QStringLiteral("second"));
    QTest::keyClick(m_chat->Entry(), Qt::Key_Up);
    QCOMPARE(m_chat->Entry()->text(), QStringLiteral("first"));
    // A third Up stays on the oldest line, and Down past the newest empties the entry, as
    // ChatHistory does.
    QTest::keyClick(m_chat->Entry(), Qt::Key_Up);
    QCOMPARE(m_chat->Entry()->text(), QStringLiteral("first"));
    QTest::keyClick(m_chat->Entry(), Qt::Key_Down);
    QCOMPARE(m_chat->Entry()->text(), QStringLiteral("second"));
    QTest::keyClick(m_chat->Entry(), Qt::Key_Down);
    QCOMPARE(m_chat->Entry()->text(), QString());
    // Up and Down post no command to the desktop.
    QVERIFY(m_desktop->Posted.empty());
}

void ChatFieldTest::textIsSentInTheScreensCodePage()
{
    // ChatBytes and ChatText convert between the entry's text and bytes of the given code page,
    // 437 here; the first string's last character comes out as a question mark.
    QCOMPARE(gui::ChatBytes(QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"), 437),
             std::string("Gr\x81\xE1" "e ?"));
    QCOMPARE(gui::ChatText(std::string("Gr\x81\xE1" "e"), 437), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e"));
    m_chat->Entry()->setText(QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
    QTest::keyClick(m_chat->Entry(), Qt::Key_Return);
    // Text set directly rather than typed is converted the same way on Enter: three characters
    // become three bytes plus the carriage return.
    QCOMPARE(m_peer->Receive(4), std::string("\x82t\x82\r"));
    QCOMPARE(m_chat->Entry()->maxLength(), 255);
}

void ChatFieldTest::closingKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("scrollLockBefore");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << false << true;
    QTest::newRow("Alt+C") << int(Qt::Key_C) << int(Qt::AltModifier) << false << true;
    // Scroll Lock closes the field only when it turns Scroll Lock off; turning it on, or a plain
    // c, leaves the field open.
    QTest::newRow("Scroll Lock off") << int(Qt::Key_ScrollLock) << 0 << true << true;
    QTest::newRow("Scroll Lock on") << int(Qt::Key_ScrollLock) << 0 << false << false;
    QTest::newRow("plain c") << int(Qt::Key_C) << 0 << false << false;
}

void ChatFieldTest::closingKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, scrollLockBefore);
    QFETCH(bool, closes);
    SetScrollLock(scrollLockBefore);
    QTest::keyClick(m_chat->Entry(), static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    // Scroll Lock pressed in the entry still toggles the program's Scroll Lock state.
    if (key == Qt::Key_ScrollLock)
        QCOMPARE(ScrollLockOn(), !scrollLockBefore);
    // Closing is one posted CmdChatField command with argument 0; keys that do not close post
    // nothing.
    QCOMPARE(m_desktop->Posted.size(), closes ? std::size_t{1} : std::size_t{0});
    if (closes) {
        QCOMPARE(m_desktop->Posted[0].Cmd, int(CmdChatField));
        QCOMPARE(m_desktop->Posted[0].Arg, 0);
    }
}

void ChatFieldTest::entryIsLaidOutInTheMiddle()
{
    m_chat->resize(400, m_chat->StripHeight());
    const QRect entry = m_chat->Entry()->geometry();
    // At 400 pixels wide the entry keeps a 15-pixel margin each side, spanning x 15 to 384, and is
    // centred vertically with at least 16 pixels of height.
    QCOMPARE(entry.left(), 15);
    QCOMPARE(400 - 1 - entry.right(), 15);
    QCOMPARE(entry.top(), (m_chat->height() - entry.height()) / 2);
    QVERIFY(entry.height() >= 16);
    // Too low for the entry: the layout stays as it was.
    m_chat->setFixedHeight(10);
    // A fixed height of 10 is below the entry's height, so the geometry from the 400-pixel layout
    // is kept.
    QCOMPARE(m_chat->Entry()->geometry(), entry);
    QVERIFY(m_chat->Entry()->isEnabled());
    // Hiding the chat disables its entry.
    m_chat->ShowChat(false);
    QVERIFY(!m_chat->Entry()->isEnabled());
}

} // namespace yax::test
