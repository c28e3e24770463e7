// Keystrokes of the terminal window.
#include "tests/termview/KeysTest.h"

#include "tests/termview/ViewRig.h"

#include "app/Platform.h"
#include "options/Options.h"
#include "terminal/EmulatorState.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>

#include <cstring>

namespace yax::test {

namespace {

// These short names keep the table rows readable.
constexpr int kAnsi = kEmulationAnsi;
constexpr int kVt102 = kEmulationVt102;

// A length is needed because the Doorway codes start with a NUL, which a plain C string would cut
// off.
QByteArray Bytes(const char* s, int n) { return QByteArray(s, n); }

} // namespace

// The columns are: the emulation, the program's NumLock, SwapDelBs, Doorway (ScrollLockMode 2 with
// Scroll Lock on), the Qt key, the modifiers, the text Qt reports, and the bytes expected on the
// line.
void KeysTest::keysReachTheHost_data()
{
    QTest::addColumn<int>("emulation");
    QTest::addColumn<bool>("numLock");
    QTest::addColumn<bool>("swap");
    QTest::addColumn<bool>("doorway");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
              alt = Qt::AltModifier, pad = Qt::KeypadModifier;
    QTest::newRow("letter") << kAnsi << true << false << false << int(Qt::Key_A) << none << "a" << QByteArray("a");
    QTest::newRow("shifted letter") << kAnsi << true << false << false << int(Qt::Key_A) << shift << "A" << QByteArray("A");
    // Non-ASCII letters go out in the code page. "ä" becomes the single byte 0x84.
    QTest::newRow("code page letter") << kAnsi << true << false << false << int(Qt::Key_Adiaeresis) << none
                                      << QString::fromUtf8("ä") << QByteArray("\x84");
    QTest::newRow("ctrl c") << kAnsi << true << false << false << int(Qt::Key_C) << ctrl << "\x03" << QByteArray("\x03");
    QTest::newRow("enter") << kAnsi << true << false << false << int(Qt::Key_Return) << none << "\r" << QByteArray("\r");
    // Ctrl+Enter has no text from Qt, yet it still sends an LF.
    QTest::newRow("ctrl enter") << kAnsi << true << false << false << int(Qt::Key_Return) << ctrl << "" << QByteArray("\n");
    QTest::newRow("shift enter once") << kVt102 << true << false << false << int(Qt::Key_Return) << shift << "\r" << QByteArray("\r");
    QTest::newRow("escape") << kAnsi << true << false << false << int(Qt::Key_Escape) << none << "\x1b" << QByteArray("\x1b");
    QTest::newRow("up") << kAnsi << true << false << false << int(Qt::Key_Up) << none << "" << QByteArray("\x1b[A");
    QTest::newRow("end") << kVt102 << true << false << false << int(Qt::Key_End) << none << "" << QByteArray("\x1b[K");
    // With swapping on under VT102, Backspace sends DEL and Delete sends BS. Under ANSI, Delete
    // sends DEL even when swapped.
    QTest::newRow("backspace swapped") << kVt102 << true << true << false << int(Qt::Key_Backspace) << none << "\b" << QByteArray("\x7f");
    QTest::newRow("delete swapped") << kVt102 << true << true << false << int(Qt::Key_Delete) << none << "" << QByteArray("\b");
    QTest::newRow("delete ansi") << kAnsi << true << true << false << int(Qt::Key_Delete) << none << "" << QByteArray("\x7f");
    QTest::newRow("pf1") << kVt102 << true << false << false << int(Qt::Key_F1) << none << "" << QByteArray("\x1bOP");
    // Keypad keys are read by position under the program's NumLock. With it on they give their
    // digit or sign, and even keypad Home gives "7". With it off, VT102 sends application codes
    // (ESC O u for 5 and for Clear, ESC O M for Enter) and ANSI sends cursor codes (keypad 7 gives
    // ESC [ H).
    QTest::newRow("keypad 5 numlock on") << kVt102 << true << false << false << int(Qt::Key_5) << pad << "5" << QByteArray("5");
    QTest::newRow("keypad 5 numlock off") << kVt102 << false << false << false << int(Qt::Key_5) << pad << "5" << QByteArray("\x1bOu");
    QTest::newRow("keypad clear numlock off") << kVt102 << false << false << false << int(Qt::Key_Clear) << pad << "" << QByteArray("\x1bOu");
    QTest::newRow("keypad home is 7 with numlock on") << kAnsi << true << false << false << int(Qt::Key_Home) << pad << "" << QByteArray("7");
    QTest::newRow("keypad 7 is home with numlock off") << kAnsi << false << false << false << int(Qt::Key_7) << pad << "7" << QByteArray("\x1b[H");
    QTest::newRow("keypad enter application") << kVt102 << false << false << false << int(Qt::Key_Enter) << pad << "\r" << QByteArray("\x1bOM");
    QTest::newRow("keypad minus numeric") << kVt102 << true << false << false << int(Qt::Key_Minus) << pad << "-" << QByteArray("-");
    // In Doorway mode a key goes out as a NUL followed by one code byte, whatever Qt reports as
    // its text.
    QTest::newRow("doorway f1") << kAnsi << true << false << true << int(Qt::Key_F1) << none << "" << Bytes("\0\x3b", 2);
    QTest::newRow("doorway alt x") << kAnsi << true << false << true << int(Qt::Key_X) << alt << "x" << Bytes("\0\x2d", 2);
    QTest::newRow("doorway ctrl home") << kAnsi << true << false << true << int(Qt::Key_Home) << ctrl << "" << Bytes("\0\x77", 2);
}

void KeysTest::keysReachTheHost()
{
    QFETCH(int, emulation);
    QFETCH(bool, numLock);
    QFETCH(bool, swap);
    QFETCH(bool, doorway);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    ViewRig rig;
    // The options and lock states are set after the rig is built but before the key arrives, so
    // they apply to this key press.
    Opt.Emulation = emulation;
    Opt.SwapDelBs = swap;
    Opt.ScrollLockMode = doorway ? 2 : 0;
    SetScrollLock(doorway);
    SetNumLock(numLock);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    // Both the press and the release are sent, as a real key stroke would send them. What reaches
    // the line is compared with the expected bytes.
    QTest::sendKeyEvent(QTest::Press, rig.View, Qt::Key(key), text, mods);
    QTest::sendKeyEvent(QTest::Release, rig.View, Qt::Key(key), text, mods);
    QCOMPARE(QByteArray::fromStdString(rig.Line.Sent(expected.size())), expected);
}

// The accelerator column says whether a window shortcut should fire, and sent holds the bytes
// expected on the line. F1 under ANSI fires help and sends nothing, while under VT102 it is PF1.
// Shift+F1 and F10 send their macros instead of firing, and in Doorway mode Alt+X and F1 go to the
// host.
void KeysTest::acceleratorsHeldBack_data()
{
    QTest::addColumn<int>("emulation");
    QTest::addColumn<bool>("doorway");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("accelerator");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("ansi f1 is help") << kAnsi << false << int(Qt::Key_F1) << int(Qt::NoModifier) << true << QByteArray();
    QTest::newRow("vt102 f1 is pf1") << kVt102 << false << int(Qt::Key_F1) << int(Qt::NoModifier) << false << QByteArray("\x1bOP");
    QTest::newRow("shift f1 is a macro") << kAnsi << false << int(Qt::Key_F1) << int(Qt::ShiftModifier) << false << QByteArray("m12");
    QTest::newRow("f10 never the menu") << kAnsi << false << int(Qt::Key_F10) << int(Qt::NoModifier) << false << QByteArray("m9");
    QTest::newRow("alt x exits") << kAnsi << false << int(Qt::Key_X) << int(Qt::AltModifier) << true << QByteArray();
    QTest::newRow("doorway alt x goes to the host") << kAnsi << true << int(Qt::Key_X) << int(Qt::AltModifier) << false
                                                     << QByteArray("\0\x2d", 2);
    QTest::newRow("doorway f1") << kAnsi << true << int(Qt::Key_F1) << int(Qt::NoModifier) << false << QByteArray("\0\x3b", 2);
}

void KeysTest::acceleratorsHeldBack()
{
    QFETCH(int, emulation);
    QFETCH(bool, doorway);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, accelerator);
    QFETCH(QByteArray, sent);
    ViewRig rig;
    Opt.Emulation = emulation;
    Opt.ScrollLockMode = doorway ? 2 : 0;
    SetScrollLock(doorway);
    // The macro texts are set so that Shift+F1 (slot 12) and F10 (slot 9) give recognisable bytes.
    std::strcpy(Opt.Macros[12], "m12");
    std::strcpy(Opt.Macros[9], "m9");
    int fired = 0;
    for (QKeySequence seq : {QKeySequence(Qt::Key_F1), QKeySequence(Qt::Key_F10), QKeySequence(Qt::ALT | Qt::Key_X),
                             QKeySequence(Qt::SHIFT | Qt::Key_F1)}) {
        // Four window shortcuts are installed, and every activation is counted. The view decides
        // which keys they may see.
        auto* shortcut = new QShortcut(seq, &rig.Window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, [&fired] { ++fired; });
    }
    // keyClick sends a press and a release to the view, not to the window.
    QTest::keyClick(rig.View, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(fired, accelerator ? 1 : 0);
    QCOMPARE(QByteArray::fromStdString(rig.Line.Sent(sent.size())), sent);
}

void KeysTest::tabStaysInTheTerminal()
{
    ViewRig rig;
    // A second widget that takes focus is added, so that Tab would normally move focus away from
    // the view.
    auto* other = new QLineEdit(&rig.Window);
    other->setGeometry(0, 0, 10, 10);
    other->show();
    rig.View->setFocus();
    QTest::keyClick(rig.View, Qt::Key_Tab);
    QTest::keyClick(rig.View, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(rig.View->hasFocus());
    // The view keeps focus through Tab and Shift+Tab, and the first byte on the line is the Tab.
    QCOMPARE(QByteArray::fromStdString(rig.Line.Sent(1)), QByteArray("\t"));
}

void KeysTest::deadKeysAndInputMethods()
{
    ViewRig rig;
    Opt.Emulation = kAnsi;
    // The view must accept input methods, or no composed letters would ever reach it.
    QVERIFY(rig.View->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(rig.View->inputMethodQuery(Qt::ImEnabled).toBool());
    // A dead key alone types nothing and is not lost as a stray byte.
    QTest::sendKeyEvent(QTest::Press, rig.View, Qt::Key_Dead_Acute, QString(), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, rig.View, Qt::Key_Dead_Acute, QString(), Qt::NoModifier);
    // While composing, nothing goes out; the composed letter goes out in the screen's
    // code page (é is 82 hex in code page 437).
    QInputMethodEvent preedit(QStringLiteral("\u00b4"), {});
    // A preedit string alone must send nothing.
    QCoreApplication::sendEvent(rig.View, &preedit);
    QCOMPARE(QByteArray::fromStdString(rig.Line.Sent()), QByteArray());
    struct Commit {
        QString Text;
        QByteArray Sent;
    };
    // Commits are converted to code page 437. "é" gives 0x82, "ü" and "ß" give 0x81 and 0xE1, and
    // "€", which has no byte there, sends nothing.
    const Commit commits[] = {
        {QStringLiteral("\u00e9"), QByteArray("\x82")},        // ´ e
        {QStringLiteral("^"), QByteArray("^")},                  // ^ space
        {QStringLiteral("\u00fc\u00df"), QByteArray("\x81\xe1")}, // a method committing two
        {QStringLiteral("\u20ac"), QByteArray()},               // not in the code page
    };
    for (const Commit& c : commits) {
        QInputMethodEvent commit;
        commit.setCommitString(c.Text);
        QCoreApplication::sendEvent(rig.View, &commit);
        QCOMPARE(QByteArray::fromStdString(rig.Line.Sent(c.Sent.size())), c.Sent);
    }
    // The candidate window opens at the cursor.
    rig.HostSends("\x1b[5;10H");
    const QRect at = rig.View->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY(at.intersects(QRect(9 * rig.View->Cell().Width, 4 * rig.View->Cell().Height, rig.View->Cell().Width,
                                rig.View->Cell().Height)));
}

} // namespace yax::test
