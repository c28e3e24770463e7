// The status line's tests.
#include "tests/status/StatusLineTest.h"

#include "app/Commands.h"
#include "app/Platform.h"
#include "gui/status/LedImages.h"
#include "gui/status/StatusTexts.h"
#include "gui/status/TickingText.h"
#include "options/Options.h"
#include "phone/timer/ConnTimer.h"
#include "phone/timer/TimerText.h"
#include "serial/Port.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <map>

namespace yax::test {

namespace {

// Object names of the line's controls in the left-to-right order the narrowing test expects, with
// the date (20680) before the time (20681).
const int kOrder[] = {8101, 8104, 8105, 8109, 20600, 20601, 20602, 20603, 8016, 20680, 20681};

// Labels give their text directly; anything else is read as a QAbstractButton.
QString Text(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    return static_cast<const QAbstractButton*>(w)->text();
}

// Counts the paint events of the widgets it watches, by object name.
class PaintCounter : public QObject {
public:
    // Paint events per object name; every unnamed object counts under the empty name.
    std::map<QString, int> Paints;

protected:
    // Returning false lets every event, paint events included, go on to the watched widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints[watched->objectName()];
        return false;
    }
};

} // namespace

void StatusLineTest::init()
{
    // Options, the port status word, Scroll Lock and the connection timer are reset so no test
    // sees another's state.
    m_desktop = std::make_unique<ScriptedDesktop>();
    OptionsReset(Opt);
    PortStatus = 0;
    SetScrollLock(false);
    ConnectionTimer = ConnTimer{};
    // The script query is static, so it is cleared before the line is built;
    // hostFreezeKeepsTheFirstTwoLedsInVt102 installs a lambda over one of its locals.
    gui::StatusLine::SetScriptRunningQuery(nullptr);
    m_line = std::make_unique<gui::StatusLine>(nullptr);
    m_line->ShowStrip(true);
    // At 1200 pixels all eleven controls fit, as narrowingHidesControlsFromTheRight checks first.
    m_line->resize(1200, m_line->StripHeight());
    QCoreApplication::processEvents();
}

void StatusLineTest::cleanup()
{
    // The line goes before the desktop it posts to, and the query is cleared again so no lambda
    // outlives the test that set it.
    m_line.reset();
    PortStatus = 0;
    m_desktop.reset();
    gui::StatusLine::SetScriptRunningQuery(nullptr);
}

QString StatusLineTest::Led(int i) const
{
    // LED i is the label named 20600 + i, for i from 0 to 3.
    auto* led = m_line->findChild<QLabel*>(QString::number(20600 + i));
    if (led->isHidden())
        return QStringLiteral("hidden");
    const QImage shown = led->pixmap().toImage();
    // The shown pixmap is matched against each LED picture in turn; the result is the matching id,
    // hidden for a hidden label, or ? when none matches.
    for (int id = gui::kLedOff; id <= gui::kLedDoorwayOn; ++id)
        if (shown == gui::LedImage(id).toImage())
            return QString::number(id);
    return QStringLiteral("?");
}

QStringList StatusLineTest::VisibleControls() const
{
    QStringList visible;
    // isHidden reads the control's own hidden flag, so this works whether or not the line itself
    // is on screen.
    for (int id : kOrder)
        if (!m_line->findChild<QWidget*>(QString::number(id))->isHidden())
            visible << QString::number(id);
    return visible;
}

void StatusLineTest::lineSettingsText_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<QString>("text");
    // The baud is right-aligned in five characters and a wider one such as 115200 is not cut;
    // parity 0 to 4 gives N, O, E, M and S, any other value, negative ones included, gives #.
    QTest::newRow("defaults") << 2400 << 8 << 0 << 1 << " 2400-8N1";
    QTest::newRow("odd") << 300 << 7 << 1 << 2 << "  300-7O2";
    QTest::newRow("even") << 115200 << 7 << 2 << 1 << "115200-7E1";
    QTest::newRow("mark") << 9600 << 8 << 3 << 1 << " 9600-8M1";
    QTest::newRow("space") << 19200 << 8 << 4 << 1 << "19200-8S1";
    QTest::newRow("unknown parity") << 9600 << 8 << 5 << 1 << " 9600-8#1";
    QTest::newRow("negative parity") << 9600 << 8 << -1 << 1 << " 9600-8#1";
}

void StatusLineTest::lineSettingsText()
{
    QFETCH(int, baud);
    QFETCH(int, dataBits);
    QFETCH(int, parity);
    QFETCH(int, stopBits);
    QFETCH(QString, text);
    Opt.Baud = baud;
    Opt.DataBits = dataBits;
    Opt.Parity = parity;
    Opt.StopBits = stopBits;
    // The text is checked both from LineSettingsText and on the control named 8101 after an
    // update.
    QCOMPARE(QString::fromStdString(gui::LineSettingsText(Opt)), text);
    m_line->Update(false);
    QCOMPARE(Text(m_line->findChild<QWidget*>("8101")), text);
}

void StatusLineTest::protocolAndEmulationTexts()
{
    const char* protocols[] = {"#ERROR", "Xmodem", "Ymodem", "Zmodem", "#ERROR"};
    const char* emulations[] = {"#ERR#", "ANSI", "VT102", "TTY", "#ERR#"};
    // Values 1 to 3 name a protocol and an emulation; 0 and 4 lie outside and show the error
    // texts.
    for (int v = 0; v <= 4; ++v) {
        Opt.Protocol = v;
        Opt.Emulation = v;
        m_line->Update(false);
        QCOMPARE(Text(m_line->findChild<QWidget*>("8104")), QString(protocols[v]));
        QCOMPARE(Text(m_line->findChild<QWidget*>("8105")), QString(emulations[v]));
    }
}

void StatusLineTest::controlsShowTheirTexts()
{
    Clock.DateText = "17.03.94";
    Clock.TimeText = "14:07:03";
    // Update(true) sets every text; with default options the protocol is Zmodem, the emulation
    // ANSI and the timer button shows zero elapsed time.
    m_line->Update(true);
    QCOMPARE(Text(m_line->findChild<QWidget*>("20680")), QStringLiteral("17.03.94"));
    QCOMPARE(Text(m_line->findChild<QWidget*>("20681")), QStringLiteral("14:07:03"));
    QCOMPARE(Text(m_line->findChild<QWidget*>("8104")), QStringLiteral("Zmodem"));
    QCOMPARE(Text(m_line->findChild<QWidget*>("8105")), QStringLiteral("ANSI"));
    QCOMPARE(Text(m_line->findChild<QWidget*>("8109")), QStringLiteral("a1:   0:00"));
}

void StatusLineTest::timerButtonFollowsTheDisplayMode_data()
{
    // The money row's expected text takes the national currency sign, padded on the left with
    // spaces to at least two characters, and the national decimal separator.
    const TimerFormat& f = NationalTimerFormat();
    std::string currency = f.Currency;
    while (currency.size() < 2)
        currency.insert(0, " ");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QString>("text");
    // Each row pairs a TimerDisplay mode and a UnitZone with the text the timer button should show
    // for them.
    QTest::newRow("elapsed") << 0 << 0 << "a1:   0:00";
    QTest::newRow("money") << 1 << 1 << QString::fromStdString("a2:" + currency + "  0" + f.Decimal + "00");
    QTest::newRow("fraction") << 2 << 5 << "c2:   0.00";
    QTest::newRow("time of day") << 3 << 6 << "d 14:07:03";
}

void StatusLineTest::timerButtonFollowsTheDisplayMode()
{
    QFETCH(int, mode);
    QFETCH(int, zone);
    QFETCH(QString, text);
    // The clock is fixed at 14:07:03 for the time-of-day row.
    Clock.Hour = 14;
    Clock.Minute = 7;
    Clock.Second = 3;
    Opt.TimerDisplay = mode;
    Opt.UnitZone = zone;
    m_line->Update(false);
    QCOMPARE(Text(m_line->findChild<QWidget*>("8109")), text);
}

void StatusLineTest::logButtonFollowsTheLogState()
{
    auto* log = m_line->findChild<QCheckBox*>("8016");
    const Qt::CheckState states[] = {Qt::Unchecked, Qt::PartiallyChecked, Qt::Checked};
    // Each value in the sequence differs from the one before, so every update sets a new check
    // state.
    for (int s : {2, 0, 1, 2}) {
        Opt.LogState = s;
        m_line->Update(false);
        QCOMPARE(log->checkState(), states[s]);
    }
    // A click asks for the log to switch; the mark waits for the log's new state.
    QTest::mouseClick(log, Qt::LeftButton);
    // The click posts the log command, as clicksRunTheirCommands checks, but the mark stays as
    // LogState says until an update brings a new state.
    QCOMPARE(log->checkState(), Qt::Checked);
}

void StatusLineTest::textsAreSetOnlyWhenChanged()
{
    // Update(false) sets a text only when the computed one differs from what was last set, so a
    // text changed from outside survives it; Update(true) writes every text again.
    m_line->Update(true);
    auto* protocol = m_line->findChild<QAbstractButton*>("8104");
    protocol->setText("changed elsewhere");
    m_line->Update(false);
    QCOMPARE(protocol->text(), QStringLiteral("changed elsewhere"));
    m_line->Update(true);
    QCOMPARE(protocol->text(), QStringLiteral("Zmodem"));
    Opt.Protocol = 1;
    m_line->Update(false);
    // A new protocol changes the computed text, so even Update(false) sets it.
    QCOMPARE(protocol->text(), QStringLiteral("Xmodem"));
}

void StatusLineTest::ledImagesAreSixDistinctPictures()
{
    for (int a = gui::kLedOff; a <= gui::kLedDoorwayOn; ++a) {
        const QPixmap image = gui::LedImage(a);
        // Each picture is 15 by 15 pixels and is compared with every later one, so each pair is
        // checked once.
        QCOMPARE(image.size(), QSize(15, 15));
        for (int b = a + 1; b <= gui::kLedDoorwayOn; ++b)
            QVERIFY2(image.toImage() != gui::LedImage(b).toImage(), qPrintable(QString("%1 %2").arg(a).arg(b)));
    }
    // Ids just outside the range give a null pixmap.
    QVERIFY(gui::LedImage(20609).isNull());
    QVERIFY(gui::LedImage(20616).isNull());
}

void StatusLineTest::ledImageChoice()
{
    struct Case {
        bool On, Frozen, Doorway;
        int Id;
    } cases[] = {
        {false, false, false, 20610}, {true, false, false, 20611},
        {false, true, false, 20612}, {true, true, false, 20613},
        {false, false, true, 20614}, {true, false, true, 20615},
        {false, true, true, 20612}, {true, true, true, 20613},
    };
    // On picks the lit picture of each pair, and Frozen takes precedence over Doorway: the last
    // two cases give the same ids as frozen without Doorway.
    for (const Case& c : cases)
        QCOMPARE(gui::LedImageId(c.On, c.Frozen, c.Doorway), c.Id);
}

void StatusLineTest::ledsShowTheStatusWord_data()
{
    QTest::addColumn<uint>("word");
    QTest::addColumn<int>("scrollLockMode");
    QTest::addColumn<bool>("scrollLock");
    QTest::addColumn<QStringList>("leds");
    // The low four bits light LEDs 0 to 3, so 0x5 lights 0 and 2; 0x100 marks the word frozen and
    // shows lit and dark LEDs as 20613 and 20612.
    QTest::newRow("all dark") << 0u << 0 << false << QStringList{"20610", "20610", "20610", "20610"};
    QTest::newRow("carrier and received") << 0x5u << 0 << false << QStringList{"20611", "20610", "20611", "20610"};
    QTest::newRow("all lit") << 0xFu << 0 << false << QStringList{"20611", "20611", "20611", "20611"};
    QTest::newRow("host holds 1 and 3") << 0x105u << 0 << false << QStringList{"20613", "20612", "20613", "20612"};
    // With ScrollLockMode 2 and Scroll Lock on, LED 1 takes the Doorway pictures unless the word
    // is frozen; with Scroll Lock off it looks as usual.
    QTest::newRow("Doorway, LED 2 dark") << 0x0u << 2 << true << QStringList{"20610", "20614", "20610", "20610"};
    QTest::newRow("Doorway, LED 2 lit") << 0x2u << 2 << true << QStringList{"20610", "20615", "20610", "20610"};
    QTest::newRow("Doorway while frozen") << 0x102u << 2 << true << QStringList{"20612", "20613", "20612", "20612"};
    QTest::newRow("Doorway mode, Scroll Lock off") << 0x2u << 2 << false << QStringList{"20610", "20611", "20610", "20610"};
}

void StatusLineTest::ledsShowTheStatusWord()
{
    QFETCH(uint, word);
    QFETCH(int, scrollLockMode);
    QFETCH(bool, scrollLock);
    QFETCH(QStringList, leds);
    Opt.ScrollLockMode = scrollLockMode;
    SetScrollLock(scrollLock);
    PortStatus = word;
    // UpdateLeds(true) redraws all four LEDs whatever they showed before.
    m_line->UpdateLeds(true);
    QCOMPARE((QStringList{Led(0), Led(1), Led(2), Led(3)}), leds);
}

void StatusLineTest::ledsCompareOnlyTheirOwnBits()
{
    PortStatus = 0x1;
    m_line->UpdateLeds(true);
    QCOMPARE(Led(0), QStringLiteral("20611"));
    // The frozen bit alone changes no LED's bit, so nothing is drawn again.
    PortStatus = 0x101;
    m_line->UpdateLeds(false);
    QCOMPARE(Led(0), QStringLiteral("20611"));
    // A changed bit is drawn with the word's frozen state.
    PortStatus = 0x103;
    // At 0x103 bit 1 changed, so LED 1 is drawn frozen, while LED 0's bit is unchanged and it
    // keeps its old picture until the forced update.
    m_line->UpdateLeds(false);
    QCOMPARE(Led(0), QStringLiteral("20611"));
    QCOMPARE(Led(1), QStringLiteral("20613"));
    m_line->UpdateLeds(true);
    QCOMPARE(Led(0), QStringLiteral("20613"));
}

void StatusLineTest::hostFreezeKeepsTheFirstTwoLedsInVt102()
{
    // No port: with ValidCd there is no carrier; LED 2 follows a running script.
    Opt.ValidCd = 1;
    // script is what the installed query returns; each case sets it before its Update.
    bool script = false;
    gui::StatusLine::SetScriptRunningQuery([&] { return script; });
    struct Case {
        int Emulation;
        uint32_t Before;
        bool Script;
        uint32_t After;
    } cases[] = {
        {2, 0x101, false, 0x101},  // VT102, frozen: the host's bits stay
        {2, 0x102, true, 0x102},
        {1, 0x101, false, 0x100},  // ANSI: the line's own state again
        {2, 0x001, false, 0x000},  // not frozen
        {2, 0x000, true, 0x002},
        {3, 0x00C, true, 0x00E},   // bits 2 and 3 belong to the port layer
    };
    // Update(false) rewrites bits 0 and 1 unless the word is frozen in VT102 (emulation 2): bit 0
    // clears with no carrier and bit 1 follows the script, while the frozen bit and bits 2 and 3
    // stay, so 0x00C with a script becomes 0x00E.
    for (const Case& c : cases) {
        Opt.Emulation = c.Emulation;
        PortStatus = c.Before;
        script = c.Script;
        m_line->Update(false);
        QCOMPARE(PortStatus, c.After);
    }
    // The LEDs are drawn from 0 first, so the Update below changes bit 1 and LED 1 is redrawn.
    Opt.Emulation = 1;
    PortStatus = 0;
    m_line->UpdateLeds(true);
    script = false;
    Opt.ScrollLockMode = 2;
    SetScrollLock(true);
    m_line->Update(false);
    // In Doorway mode with Scroll Lock on, bit 1 is set with no script running, and LED 1 shows
    // the lit Doorway picture.
    QCOMPARE(PortStatus, 0x2u);
    QCOMPARE(Led(1), QStringLiteral("20615"));
}

void StatusLineTest::statusWordMinusOneHidesTheLeds()
{
    // A word with every bit set hides all four LEDs; a forced update with 0 shows them again.
    PortStatus = 0xFFFFFFFFu;
    m_line->UpdateLeds(true);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(Led(i), QStringLiteral("hidden"));
    PortStatus = 0;
    m_line->UpdateLeds(true);
    QCOMPARE(Led(0), QStringLiteral("20610"));
}

void StatusLineTest::narrowingHidesControlsFromTheRight()
{
    m_line->Update(true);
    QStringList all;
    for (int id : kOrder)
        all << QString::number(id);
    QCOMPARE(VisibleControls(), all);

    // shown is the count at the previous width and before the names then visible, so each width
    // adds the names it hid to hidingOrder in the order they went.
    int shown = static_cast<int>(all.size());
    QStringList hidingOrder, before = all;
    // The width falls 2 pixels at a time from 1200 to 0.
    for (int width = 1200; width >= 0; width -= 2) {
        m_line->resize(width, m_line->height());
        QCoreApplication::processEvents();
        const QStringList visible = VisibleControls();
        // What is shown is always the leftmost controls (the time standing in for the
        // date), and never more as it narrows.
        QStringList expected = all.mid(0, visible.size());
        // The one exception to a plain left prefix: once only the date is hidden, the time takes
        // the last place.
        if (visible.size() == all.size() - 1 && visible.last() == "20681")
            expected.last() = "20681";
        QCOMPARE(visible, expected);
        QVERIFY(visible.size() <= shown);
        for (const QString& id : before)
            if (!visible.contains(id))
                hidingOrder << id;
        before = visible;
        shown = static_cast<int>(visible.size());
        // Every shown control lies wholly inside the line.
        for (const QString& id : visible)
            QVERIFY(m_line->findChild<QWidget*>(id)->geometry().right() < width);
    }
    // At width 0 nothing is shown; the date, the time and the log button go first, then the LEDs
    // from right to left.
    QCOMPARE(shown, 0);
    QCOMPARE(hidingOrder.mid(0, 3), (QStringList{"20680", "20681", "8016"}));
    QCOMPARE(hidingOrder.mid(3, 4), (QStringList{"20603", "20602", "20601", "20600"}));

    // Widening brings them back.
    m_line->resize(1200, m_line->height());
    QCoreApplication::processEvents();
    QCOMPARE(VisibleControls(), all);
}

void StatusLineTest::theClockShowsInAnEightyColumnWindow()
{
    // The default window: 80 cells of the default 8-pixel font.
    m_line->resize(80 * Opt.FontWidth, m_line->height());
    // Events are run so the layout for the new width is applied before the controls are checked.
    QCoreApplication::processEvents();
    auto* time = m_line->findChild<QWidget*>(QStringLiteral("20681"));
    // At this width the time must be shown and lie wholly inside the line; the date is not checked
    // here.
    QVERIFY(!time->isHidden());
    QVERIFY(time->geometry().right() < m_line->width());
    // Wide enough for both, the date is back and the time beside it.
    m_line->resize(1200, m_line->height());
    QCoreApplication::processEvents();
    auto* date = m_line->findChild<QWidget*>(QStringLiteral("20680"));
    QVERIFY(!date->isHidden());
    // Back at 1200 pixels the date is shown again and the time sits wholly to its right.
    QVERIFY(time->x() > date->geometry().right());
}

void StatusLineTest::clicksRunTheirCommands()
{
    // Each of these controls posts exactly one command whose number is its own object name.
    for (int id : {8101, 8104, 8105, 8109, 8016}) {
        m_desktop->Posted.clear();
        QTest::mouseClick(m_line->findChild<QWidget*>(QString::number(id)), Qt::LeftButton);
        QCOMPARE(m_desktop->Posted.size(), std::size_t{1});
        QCOMPARE(m_desktop->Posted.front().Cmd, id);
    }
    // A double click on the free end opens the Terminal page.
    m_desktop->Posted.clear();
    // The double click lands 3 pixels in from the right end and the top, past the last control,
    // and must post 8102.
    QTest::mouseDClick(m_line.get(), Qt::LeftButton, {}, QPoint(m_line->width() - 3, 3));
    QCOMPARE(m_desktop->Posted.size(), std::size_t{1});
    QCOMPARE(m_desktop->Posted.front().Cmd, 8102);
}

void StatusLineTest::aChangeRepaintsItsControlAlone_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("repainted");
    // Change 0 sets a new time text, 1 a new second for the timer button, and 2 sets bit 2 of the
    // status word.
    QTest::newRow("the time, once a second") << 0 << "20681";
    QTest::newRow("the connection timer") << 1 << "8109";
    QTest::newRow("a lamp that follows the line") << 2 << "20602";
}

void StatusLineTest::aChangeRepaintsItsControlAlone()
{
    QFETCH(int, change);
    QFETCH(QString, repainted);
    Clock.DateText = "17.03.94";
    Clock.TimeText = "14:07:03";
    Clock.Hour = 14;
    Clock.Minute = 7;
    Clock.Second = 3;
    // The timer button shows the time of day, which the test sets.
    Opt.TimerDisplay = 3;
    // The forced update and the wait for exposure let the first paints happen before the counter
    // is installed.
    m_line->Update(true);
    QVERIFY(QTest::qWaitForWindowExposed(m_line.get()));
    QCoreApplication::processEvents();
    PaintCounter counter;
    // The filter is on the line and on every child, so a repaint of the strip itself or of any
    // control is counted.
    m_line->installEventFilter(&counter);
    for (QWidget* child : m_line->findChildren<QWidget*>())
        child->installEventFilter(&counter);

    auto* time = m_line->findChild<QLabel*>("20681");
    auto* timer = m_line->findChild<QAbstractButton*>("8109");
    switch (change) {
    case 0:
        Clock.TimeText = "14:07:04";
        break;
    case 1:
        // Only the seconds change, so the clock label keeps 14:07:03 while the timer button shows
        // 14:07:04.
        Clock.Second = 4;
        break;
    default:
        PortStatus = 0x4;
        break;
    }
    m_line->Update(false);
    // QTRY waits for the expected control's paint; the 50 ms wait after it gives any other repaint
    // time to arrive.
    QTRY_VERIFY(counter.Paints[repainted] > 0);
    // Nothing else is painted again, the strip behind the control included.
    QTest::qWait(50);
    for (const auto& [name, count] : counter.Paints)
        QVERIFY2(name == repainted || count == 0, qPrintable(name));
    // The clock label changes only for change 0, and only change 2 lights LED 2.
    QCOMPARE(time->text(), change == 0 ? QStringLiteral("14:07:04") : QStringLiteral("14:07:03"));
    if (change == 1)
        QCOMPARE(timer->text(), QStringLiteral("a 14:07:04"));
    if (change == 2)
        QCOMPARE(Led(2), QStringLiteral("20611"));

    // The same state again paints nothing.
    counter.Paints.clear();
    m_line->Update(false);
    QTest::qWait(50);
    for (const auto& [name, count] : counter.Paints)
        QVERIFY2(count == 0, qPrintable(name));
}

void StatusLineTest::controlsLookLikePlainOnes()
{
    // The line with a plain button of the same size, text and state in the timer
    // button's place, drawn over the strip as the line's own buttons were before they
    // kept their frames as pictures.
    Clock.TimeText = "14:07:03";
    m_line->Update(true);
    auto* timer = m_line->findChild<QPushButton*>("8109");
    auto* plain = new QPushButton(m_line.get());
    plain->setGeometry(timer->geometry());
    plain->setFocusPolicy(Qt::NoFocus);
    plain->hide();
    const QRect place = timer->geometry();
    const QString texts[] = {QStringLiteral("a1:   0:00"), QStringLiteral("A1:  12:34"), QStringLiteral("d 14:07:03")};
    // Both buttons get the same text, down state and enabled state for each of the twelve
    // combinations; the timer's place is grabbed first with the line's own button, then with the
    // plain one.
    for (bool down : {false, true}) {
        for (bool enabled : {true, false}) {
            for (const QString& text : texts) {
                for (QPushButton* button : {timer, plain}) {
                    button->setText(text);
                    button->setDown(down);
                    button->setEnabled(enabled);
                }
                const QImage own = m_line->grab(place).toImage();
                timer->hide();
                plain->show();
                const QImage before = m_line->grab(place).toImage();
                plain->hide();
                timer->show();
                const QString what = QStringLiteral("%1 down %2 enabled %3").arg(text).arg(down).arg(enabled);
                // The two grabs must match pixel for pixel.
                QVERIFY2(own == before, qPrintable(what));
            }
        }
    }

    // The clock and an LED, each beside a plain label with its text or picture.
    PortStatus = 0x4;
    // Bit 2 lights LED 2, named 20602, so it holds a picture for the plain label to copy.
    m_line->UpdateLeds(true);
    for (const char* id : {"20681", "20602"}) {
        auto* own = m_line->findChild<QLabel*>(id);
        auto* label = new QLabel(m_line.get());
        label->hide();
        label->setGeometry(own->geometry());
        label->setAlignment(own->alignment());
        // The LED has a pixmap and no text, so the plain label copies whichever the control shows.
        if (own->text().isEmpty())
            label->setPixmap(own->pixmap());
        else
            label->setText(own->text());
        const QImage ownImage = m_line->grab(own->geometry()).toImage();
        own->hide();
        label->show();
        const QImage plainImage = m_line->grab(own->geometry()).toImage();
        own->show();
        // The plain label is deleted at once so it is absent from the next control's grab.
        delete label;
        QVERIFY2(ownImage == plainImage, id);
    }
}

void StatusLineTest::tickingTextsLookLikePlainOnes()
{
    // The clock and the timer button (showing the time of day) as the seconds go by,
    // each beside a plain control with the same text: the texts that follow the first
    // are drawn from its record, and look the same.
    Opt.TimerDisplay = 3;
    struct Moment {
        int Hour, Minute, Second;
    };
    const Moment moments[] = {{14, 7, 3}, {14, 7, 4}, {14, 8, 0}, {19, 59, 59}, {20, 0, 0}, {0, 0, 0}, {11, 11, 11}};
    auto* time = m_line->findChild<QLabel*>("20681");
    auto* timer = m_line->findChild<QPushButton*>("8109");
    auto* plainLabel = new QLabel(m_line.get());
    plainLabel->setGeometry(time->geometry());
    plainLabel->setAlignment(time->alignment());
    plainLabel->hide();
    auto* plainButton = new QPushButton(m_line.get());
    plainButton->setGeometry(timer->geometry());
    plainButton->setFocusPolicy(Qt::NoFocus);
    plainButton->hide();
    QVERIFY(QTest::qWaitForWindowExposed(m_line.get()));

    // fromRecord sums FastDraws over the grabs of the line's own controls; with seven moments each
    // of the two controls must draw at least six texts from its record, twelve in all.
    int fromRecord = 0;
    for (const Moment& m : moments) {
        char text[16];
        // The 16-byte buffer holds the eight characters of HH:MM:SS and the terminating NUL.
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", m.Hour, m.Minute, m.Second);
        Clock.TimeText = text;
        Clock.Hour = m.Hour;
        Clock.Minute = m.Minute;
        Clock.Second = m.Second;
        m_line->Update(false);
        QCOMPARE(time->text(), QString::fromLatin1(text));
        // With TimerDisplay 3 the timer button shows a, a space and the time of day.
        QCOMPARE(timer->text(), QStringLiteral("a ") + text);
        plainLabel->setText(time->text());
        plainButton->setText(timer->text());
        const QList<std::pair<QWidget*, QWidget*>> pairs = {{time, plainLabel}, {timer, plainButton}};
        for (const auto& [own, plain] : pairs) {
            // Only the grab of the line's own control lies between the two FastDraws reads, so the
            // difference is the draws from the record that grab made.
            const int before = gui::TickingText::FastDraws();
            const QImage ownImage = m_line->grab(own->geometry()).toImage();
            fromRecord += gui::TickingText::FastDraws() - before;
            own->hide();
            plain->show();
            const QImage plainImage = m_line->grab(own->geometry()).toImage();
            plain->hide();
            own->show();
            QVERIFY2(ownImage == plainImage, qPrintable(own->objectName() + QLatin1Char(' ') + text));
        }
    }
    // Every text after the first of each control came from the record.
    QVERIFY2(fromRecord >= 2 * (static_cast<int>(std::size(moments)) - 1), qPrintable(QString::number(fromRecord)));
}

} // namespace yax::test
