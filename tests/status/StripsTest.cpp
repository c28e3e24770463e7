// The strips' tests in a frame window.
#include "tests/status/StripsTest.h"

#include "app/Commands.h"
#include "app/Platform.h"
#include "gui/status/AsciiUploadDialog.h"
#include "gui/status/ChatField.h"
#include "gui/status/StatusLine.h"
#include "gui/status/Toolbar.h"
#include "gui/status/ToolbarButton.h"
#include "options/Options.h"
#include "phone/timer/ConnTimer.h"
#include "serial/Port.h"
#include "transfer/paced/SendPaced.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace yax::test {

void StripsTest::init()
{
    m_desktop = std::make_unique<ScriptedDesktop>();
    // Options are reset, OptionsModified is cleared and Scroll Lock is turned off before each
    // test, so the checks on these globals see only what that test changed.
    OptionsReset(Opt);
    OptionsModified = false;
    SetScrollLock(false);
    // A frame with a plain client, so that only the strips decide the sizes.
    m_window = std::make_unique<QMainWindow>();
    m_window->setCentralWidget(new QWidget);
    m_strips = std::make_unique<gui::WindowStrips>(m_window.get());
    // The client is taken back out of the window and handed to Wrap, and the widget Wrap returns
    // becomes the central widget, so the strips sit around the client while the frame itself holds
    // no other widget.
    m_client = m_window->takeCentralWidget();
    m_client->setFocusPolicy(Qt::StrongFocus);
    m_window->setCentralWidget(m_strips->Wrap(m_client));
    // Installing the strips makes the free gui:: operations (ApplyStripOptions, StatusUpdate,
    // LedsUpdate, ToolbarEnable) act on them; operationsReachTheInstalledStrips shows that without
    // this they do nothing.
    gui::InstallWindowStrips(m_strips.get());
    m_window->resize(640, 400);
    m_window->show();
    // Geometry and focus checks need a window that has been laid out and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void StripsTest::cleanup()
{
    // The strips are uninstalled before the window is destroyed, so no later call through the free
    // operations can reach widgets that are gone.
    gui::InstallWindowStrips(nullptr);
    m_window.reset();   // owns the strips' widgets
    m_strips.reset();
    m_desktop.reset();
}

void StripsTest::timerGoesOnWhileTheStatusLineIsHidden()
{
    // The unit warning is armed at the start of a unit by the status update; with the
    // status line hidden the update must still reach the timer.
    Opt.StatusLine = 0;
    gui::ApplyStripOptions();
    QVERIFY(!m_strips->Status()->Shown());
    // WarnArmed is cleared while the timer is running, so only the StatusUpdate call below can set
    // it again.
    Opt.WarnPercent = 50;
    GetTimeStamp(ConnectionTimer.Start);
    ConnectionTimer.Running = true;
    ConnectionTimer.WarnArmed = false;
    gui::StatusUpdate(false);
    QVERIFY(ConnectionTimer.WarnArmed);
    // ConnectionTimer is global, so it is stopped again before the next test.
    ConnectionTimer.Running = false;
}

void StripsTest::applyingOptionsResizesTheFrameOnce()
{
    Opt.ToolbarVisible = 0;
    Opt.StatusLine = 0;
    Opt.ChatField = 0;
    // ApplyStripOptions returns the change in frame height in pixels; from the state init leaves,
    // turning all three strips off is expected to change nothing.
    QCOMPARE(gui::ApplyStripOptions(), 0);
    const int base = FrameHeight();
    const int status = m_strips->Status()->StripHeight();
    const int chat = m_strips->Chat()->StripHeight();

    // Change is the expected height change for each step, for example +8 when the toolbar goes
    // from small (30) to large (38), and -38 - chat when the large toolbar and the chat field are
    // both turned off.
    struct Step {
        int Toolbar, Large, Status, Chat;
        int Change;
    } steps[] = {
        {1, 0, 1, 1, 30 + status + chat},
        {1, 0, 1, 1, 0},         // nothing changed: nothing happens
        {1, 1, 1, 1, 8},         // the large toolbar is 38 high
        {1, 1, 0, 1, -status},
        {0, 1, 0, 0, -38 - chat},
        {0, 0, 0, 0, 0},         // the size of a hidden toolbar takes no room
        {1, 0, 0, 0, 30},
    };
    // The changes are summed, so each step's check on FrameHeight proves the frame grew or shrank
    // by exactly the returned amount.
    int expected = base;
    for (const Step& s : steps) {
        Opt.ToolbarVisible = s.Toolbar;
        Opt.LargeToolbar = s.Large;
        Opt.StatusLine = s.Status;
        Opt.ChatField = s.Chat;
        QCOMPARE(gui::ApplyStripOptions(), s.Change);
        expected += s.Change;
        QCOMPARE(FrameHeight(), expected);
        QCOMPARE(m_strips->Tools()->isHidden(), s.Toolbar == 0);
        QCOMPARE(m_strips->Status()->isHidden(), s.Status == 0);
        QCOMPARE(m_strips->Chat()->isHidden(), s.Chat == 0);
    }
}

void StripsTest::terminalKeepsItsSize()
{
    Opt.ToolbarVisible = 0;
    Opt.StatusLine = 0;
    Opt.ChatField = 0;
    gui::ApplyStripOptions();
    // Pending layout events are run first, so the size taken as the baseline is the settled one.
    QCoreApplication::processEvents();
    const QSize before = m_client->size();
    Opt.ToolbarVisible = 1;
    Opt.StatusLine = 1;
    Opt.ChatField = 1;
    gui::ApplyStripOptions();
    // The size may settle only through queued events, so the check is retried; an unchanged client
    // means the frame grew instead of the terminal shrinking.
    QTRY_COMPARE(m_client->size(), before);
    // Top to bottom: toolbar, terminal, chat field, status line.
    QVERIFY(m_strips->Tools()->geometry().bottom() < m_client->geometry().top());
    QVERIFY(m_client->geometry().bottom() < m_strips->Chat()->geometry().top());
    QVERIFY(m_strips->Chat()->geometry().bottom() < m_strips->Status()->geometry().top());
}

void StripsTest::chatCommandShowsHidesAndFocuses()
{
    // The window must be active before hasFocus can become true for any of its widgets.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    Opt.ChatField = 0;
    gui::ApplyStripOptions();
    m_client->setFocus();

    gui::CommandChatField(1);
    QCOMPARE(Opt.ChatField, 1);
    QVERIFY(OptionsModified);
    QVERIFY(!m_strips->Chat()->isHidden());
    QVERIFY(m_strips->Chat()->Entry()->isEnabled());
    QTRY_VERIFY(m_strips->Chat()->Entry()->hasFocus());

    // Already open: the command moves the focus from the terminal to the entry.
    m_client->setFocus();
    QTRY_VERIFY(m_client->hasFocus());
    // The flag is cleared, so the check below shows that a second open, which does not change the
    // option, does not mark the options modified.
    OptionsModified = false;
    gui::CommandChatField(1);
    QTRY_VERIFY(m_strips->Chat()->Entry()->hasFocus());
    QVERIFY(!OptionsModified);

    // Closing the field disables its entry and gives the focus back to the terminal.
    gui::CommandChatField(0);
    QCOMPARE(Opt.ChatField, 0);
    QVERIFY(m_strips->Chat()->isHidden());
    QVERIFY(!m_strips->Chat()->Entry()->isEnabled());
    QTRY_VERIFY(m_client->hasFocus());
}

void StripsTest::scrollLockFollowsTheChatFieldInModeOne()
{
    struct Case {
        int Mode;
        int Chat;
        bool Before, After;
    } cases[] = {
        {1, 1, false, true},
        {1, 0, true, false},
        {0, 1, false, false},
        {2, 1, false, false},
    };
    for (const Case& c : cases) {
        // The opposite chat state is applied first, so the second apply is a real change; only
        // mode 1 couples Scroll Lock to it, turning it on when the field opens and off when it
        // closes.
        Opt.ChatField = c.Chat ? 0 : 1;
        gui::ApplyStripOptions();
        Opt.ScrollLockMode = c.Mode;
        SetScrollLock(c.Before);
        Opt.ChatField = c.Chat;
        gui::ApplyStripOptions();
        QCOMPARE(ScrollLockOn(), c.After);
    }
}

void StripsTest::operationsReachTheInstalledStrips()
{
    Opt.StatusLine = 1;
    gui::ApplyStripOptions();
    gui::ToolbarEnable(8141, false);
    QVERIFY(!m_strips->Tools()->Button(8141)->isEnabled());
    gui::ToolbarEnable(8141, true);
    QVERIFY(m_strips->Tools()->Button(8141)->isEnabled());

    // Status controls are found by an object name equal to their numeric id.
    auto* emulation = m_strips->Status()->findChild<QPushButton*>("8105");
    Opt.Emulation = 3;
    gui::StatusUpdate(false);
    QCOMPARE(emulation->text(), QStringLiteral("TTY"));

    auto* led = m_strips->Status()->findChild<QLabel*>("20602");
    const QImage before = led->pixmap().toImage();
    PortStatus = kLampRd;
    gui::LedsUpdate(false);
    QVERIFY(led->pixmap().toImage() != before);
    // PortStatus is global, so it is cleared before the next test.
    PortStatus = 0;

    // Without installed strips every operation does nothing.
    gui::InstallWindowStrips(nullptr);
    gui::StatusUpdate(true);
    gui::LedsUpdate(true);
    gui::ToolbarEnable(8141, false);
    // The button stays enabled, which proves the ToolbarEnable call had no effect.
    QVERIFY(m_strips->Tools()->Button(8141)->isEnabled());
    QCOMPARE(gui::ApplyStripOptions(), 0);
}

void StripsTest::uploadWindowShowsTheUploadAndCancels()
{
    gui::AsciiUploadDialogWindow window(m_window.get());
    window.Open("/tmp/upload.txt", 1234);
    gui::AsciiUploadDialog* dialog = window.Dialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Transfer Ascii File"));
    QCOMPARE(dialog->findChild<QLabel*>("20681")->text(), QStringLiteral("/tmp/upload.txt"));
    QCOMPARE(dialog->findChild<QLabel*>("20682")->text(), QStringLiteral("1234"));
    QCOMPARE(dialog->findChild<QLabel*>("20683")->text(), QStringLiteral("0"));
    window.ShowSent(65);
    QCOMPARE(dialog->findChild<QLabel*>("20683")->text(), QStringLiteral("65"));
    // Centred over the main window.
    QVERIFY(qAbs(dialog->geometry().center().x() - m_window->geometry().center().x()) <= 1);
    QVERIFY(qAbs(dialog->geometry().center().y() - m_window->geometry().center().y()) <= 1);

    // Each way to cancel (the button named 2, closing the window, Escape) must set the abort flag,
    // and the flag is cleared before each so that every route is checked on its own.
    SetAsciiAbort(false);
    QTest::mouseClick(dialog->findChild<QPushButton*>("2"), Qt::LeftButton);
    QVERIFY(AsciiAbortSet());
    SetAsciiAbort(false);
    dialog->close();
    QVERIFY(AsciiAbortSet());
    QVERIFY(dialog->isVisible());   // the upload closes it once it has stopped
    SetAsciiAbort(false);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(AsciiAbortSet());
    SetAsciiAbort(false);

    window.Close();
    // Close drops the dialog, so Dialog then returns null.
    QVERIFY(!window.Dialog());
}

void StripsTest::screenshotOfTheStrips()
{
    Opt.ToolbarVisible = 1;
    Opt.LargeToolbar = 1;
    Opt.StatusLine = 1;
    Opt.ChatField = 1;
    Opt.LogState = 2;
    // Fixed clock texts keep the picture the same from run to run.
    Clock.DateText = "17.03.94";
    Clock.TimeText = "14:07:03";
    m_window->resize(900, 300);
    gui::ApplyStripOptions();
    // Two buttons are disabled so that the picture shows disabled buttons, including a pair member
    // drawn pressed.
    m_strips->Tools()->Enable(8044, false);
    m_strips->Tools()->Enable(8038, false);
    m_strips->Chat()->Entry()->setText("hello");
    PortStatus = kLampCarrier | kLampRd;
    gui::StatusUpdate(true);
    QDir().mkpath(YAX_SCREENSHOT_DIR);
    const QString file = YAX_SCREENSHOT_DIR "/strips.png";
    QVERIFY2(m_window->grab().save(file), qPrintable(file));
    // PortStatus is global, so it is cleared after the picture is saved.
    PortStatus = 0;
}

} // namespace yax::test
