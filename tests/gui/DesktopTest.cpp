// Tests of the Qt desktop's services: posted commands (in order, from any thread), the
// timers driving the core, the help commands and the help window, the product
// information box, the user profile and the saved window position with its off-screen
// correction, starting programs (inherited descriptor, start failure, a quit ending the
// wait), the clipboard, and tones: their samples and their way to the sound output.
#include "GuiTestSupport.h"

#include "app/Commands.h"
#include "app/Startup.h"
#include "gui/DialogDecorations.h"
#include "gui/HelpWindow.h"
#include "gui/ProfileStore.h"
#include "gui/ProgramRunner.h"
#include "gui/TonePlayer.h"
#include "gui/WindowPos.h"
#include "options/Options.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QDialog>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <thread>

using namespace yax;
using yax::test::DesktopFixture;
using yax::test::WhenModal;

namespace {

void WriteText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::vector<uint8_t> Bytes(const QByteArray& b) { return std::vector<uint8_t>(b.begin(), b.end()); }

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_profile;
    QTemporaryDir m_help;

private slots:
    void initTestCase()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_profile.path());
        for (const char* page : {"index", "1000", "10400", "10600", "10700", "10705", "10810", "10820"})
            WriteText(m_help.filePath(QString(page) + ".html"),
                      QByteArray("<html><body><p>panel ") + page + "</p></body></html>");
        qputenv("YAXHELPDIR", m_help.path().toUtf8());
        qunsetenv("YAXHFC");
        OptionsReset(Opt);
    }

    void postedCommandsRunInOrder()
    {
        DesktopFixture f;
        Opt.Password[0] = 0;
        f.Desktop.PostCommand(8088, 0, std::nullopt);  // unlock
        f.Desktop.PostCommand(8087, 0, std::nullopt);  // lock
        QCOMPARE(Opt.MacrosLocked, 0);                 // nothing runs before the loop does
        f.Desktop.PumpMessages();
        QCOMPARE(Opt.MacrosLocked, 1);
        f.Desktop.PostCommand(8087, 0, std::nullopt);
        f.Desktop.PostCommand(8088, 0, std::nullopt);
        f.Desktop.PumpMessages();
        QCOMPARE(Opt.MacrosLocked, 0);
    }

    void commandsPostedFromAnotherThreadRunOnTheMainThread()
    {
        DesktopFixture f;
        Opt.MacrosLocked = 0;
        std::thread poster([&] { yax::PostCommand(8087); });
        poster.join();
        QCOMPARE(Opt.MacrosLocked, 0);
        QTRY_COMPARE(Opt.MacrosLocked, 1);
    }

    void theFifthTimerDrivesTheMenuStates()
    {
        DesktopFixture f;
        Opt.LogState = 2;
        f.Desktop.StartTimer(2, 10);
        QTRY_VERIFY(!f.Desktop.MenuItemEnabled(8014));
        QVERIFY(f.Desktop.MenuItemEnabled(8015));
        Opt.LogState = 0;
        QTRY_VERIFY(f.Desktop.MenuItemEnabled(8014));
        QVERIFY(!f.Desktop.MenuItemEnabled(8015));
        f.Desktop.StopTimer(2);
    }

    // Once the session's ticks run, the menus follow whenever the program goes idle,
    // without the 200-ms tick, which stays off while it has no work.
    void theMenusFollowWithoutATick()
    {
        DesktopFixture f;
        ArmTicks(true);
        // A loop that waits, as the program's does.
        const auto idle = [] {
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        };
        Opt.LogState = 2;
        idle();
        QVERIFY(!f.Desktop.MenuItemEnabled(8014));
        QVERIFY(f.Desktop.MenuItemEnabled(8015));
        Opt.LogState = 0;
        idle();
        QVERIFY(f.Desktop.MenuItemEnabled(8014));
        QVERIFY(!f.Desktop.MenuItemEnabled(8015));
        StopTicks();
    }

    void helpCommandsOpenTheirPanels_data()
    {
        QTest::addColumn<int>("cmd");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("posted");
        QTest::newRow("general topics") << 8126 << "10705.html" << false;
        QTest::newRow("keys") << 8123 << "10600.html" << false;
        QTest::newRow("script commands") << 8127 << "10400.html" << false;
        QTest::newRow("common problems") << 8119 << "10810.html" << false;
        QTest::newRow("lesser known") << 8118 << "10820.html" << false;
        QTest::newRow("overview of the main window") << 8121 << "1000.html" << false;
        QTest::newRow("contents") << 8120 << "index.html" << false;
        // The introduction has no menu item: start-up posts it.
        QTest::newRow("introduction") << 8125 << "10700.html" << true;
    }
    void helpCommandsOpenTheirPanels()
    {
        QFETCH(int, cmd);
        QFETCH(QString, page);
        QFETCH(bool, posted);
        DesktopFixture f;
        QVERIFY(f.Active());
        QVERIFY(f.Desktop.HelpAvailable());
        if (posted) {
            yax::PostCommand(cmd);
            f.Desktop.PumpMessages();
        } else {
            f.Window->Action(cmd)->trigger();
        }
        gui::HelpWindow* help = f.Desktop.Help();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->windowTitle(), QString("Help for YAX"));
        QCOMPARE(help->Browser()->source().toLocalFile(), m_help.filePath(page));
    }

    void usingHelpAndMissingPanels()
    {
        DesktopFixture f;
        f.Desktop.RunCommand(8122, 0, std::nullopt);
        QVERIFY(f.Desktop.Help()->Browser()->toPlainText().contains("Using help"));
        f.Desktop.ShowHelpPanel(4242);
        QVERIFY(f.Desktop.Help()->Browser()->toPlainText().contains("4242"));
    }

    void helpFolderIsFoundInItsOrder()
    {
        QTemporaryDir env, install, source, empty;
        QVERIFY(QDir(install.path()).mkpath("share/yax/help"));
        QVERIFY(QDir(install.path()).mkpath("bin"));
        for (const QString& dir : {env.path(), install.path() + "/share/yax/help", source.path()})
            WriteText(dir + "/index.html", "<p>contents</p>");
        const QString exe = install.path() + "/bin";
        QCOMPARE(gui::FindHelpDirectory(env.path(), exe, source.path()), env.path());
        QCOMPARE(gui::FindHelpDirectory(empty.path(), exe, source.path()), install.path() + "/share/yax/help");
        QCOMPARE(gui::FindHelpDirectory("", empty.path(), source.path()), source.path());
        QCOMPARE(gui::FindHelpDirectory("", empty.path(), empty.path()), QString());
    }

    void productInformationShowsIconVersionAndHelp()
    {
        DesktopFixture f;
        QString id, version;
        bool hasIcon = false;
        WhenModal([&](QWidget* modal) {
            id = modal->objectName();
            version = modal->findChild<QLabel*>("version")->text();
            hasIcon = !modal->findChild<QLabel*>("icon")->pixmap().isNull();
            modal->findChild<QPushButton*>("help")->click();
            modal->findChild<QPushButton*>("1")->click();
        });
        f.Window->Action(8124)->trigger();
        QCOMPARE(id, QString("20038"));
        QVERIFY(version.contains(QString("YAX ") + kProgramVersion));
        // It speaks of what the program does, not of what is still to come.
        QVERIFY(version.contains("VT102") && version.contains("capture buffer"));
        QVERIFY(!version.contains("script") && !version.contains("file transfer"));
        QVERIFY(hasIcon);
        QCOMPARE(f.Desktop.Help()->Browser()->source().toLocalFile(), m_help.filePath("10700.html"));
    }

    // Help asked for from a modal dialog can be used while the dialog stays open: its
    // buttons take clicks.
    void helpIsUsableOverAModalDialog()
    {
        DesktopFixture f;
        QString shownWhileOpen;
        bool dialogStillOpen = false;
        WhenModal([&](QWidget* modal) {
            modal->findChild<QPushButton*>("help")->click();
            gui::HelpWindow* help = f.Desktop.Help();
            QVERIFY(QTest::qWaitForWindowExposed(help));
            QPushButton* contents = nullptr;
            for (QPushButton* b : help->findChildren<QPushButton*>())
                if (b->text().contains("Contents"))
                    contents = b;
            // Through the window system, which holds back input from blocked windows.
            QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, contents->mapTo(help, contents->rect().center()));
            QApplication::processEvents();
            shownWhileOpen = help->Browser()->source().fileName();
            dialogStillOpen = modal->isVisible() && QApplication::activeModalWidget() == modal;
            modal->findChild<QPushButton*>("1")->click();
        });
        f.Window->Action(8124)->trigger();
        QVERIFY(dialogStillOpen);
        QCOMPARE(shownWhileOpen, QString("index.html"));
        // Once the dialog is gone the help window stays open on its own.
        QVERIFY(f.Desktop.Help()->isVisible());
    }

    // Dialogs have a close button but no maximise button.
    void dialogsCannotBeMaximised()
    {
        gui::DialogDecorations decorations;
        qApp->installEventFilter(&decorations);
        QDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(dialog.windowFlags() & Qt::WindowTitleHint);
        qApp->removeEventFilter(&decorations);
    }

    // Profile files are named without blanks; values a former version saved under the
    // name with a blank are still found.
    void profileFilesHaveNoBlanks()
    {
        DesktopFixture f;
        QCOMPARE(gui::ProfileFileName("Yaxlink "), QString("Yaxlink"));
        QCOMPARE(gui::ProfileFileName("Yaxlink PIPs"), QString("Yaxlink-PIPs"));
        f.Desktop.ProfileWrite("Yaxlink ", "Fresh", {1, 2});
        QVERIFY(QFile::exists(m_profile.filePath("yax/Yaxlink.ini")));
        QVERIFY(!QFile::exists(m_profile.filePath("yax/Yaxlink .ini")) ||
                !ReadText(m_profile.filePath("yax/Yaxlink .ini")).contains("Fresh"));
        {
            QSettings old(QSettings::IniFormat, QSettings::UserScope, "yax", "Yaxlink ");
            old.setValue("OldKey", QByteArray("\x05"));
        }
        QCOMPARE(f.Desktop.ProfileRead("Yaxlink ", "OldKey").value_or(std::vector<uint8_t>{}), std::vector<uint8_t>{5});
        QCOMPARE(f.Desktop.ProfileRead("Yaxlink ", "Fresh").value_or(std::vector<uint8_t>{}),
                 (std::vector<uint8_t>{1, 2}));
    }

    void profileKeepsBinaryValues()
    {
        DesktopFixture f;
        const std::vector<uint8_t> value = {0, 1, 0xFF, '\n', '=', 0x80};
        QVERIFY(!f.Desktop.ProfileRead("Yaxlink ", "Nothing").has_value());
        f.Desktop.ProfileWrite("Yaxlink ", "WindowPos", value);
        f.Desktop.ProfileWrite("Yaxlink PIPs", "WindowPos", {7});
        QCOMPARE(f.Desktop.ProfileRead("Yaxlink ", "WindowPos").value_or(std::vector<uint8_t>{}), value);
        QCOMPARE(f.Desktop.ProfileRead("Yaxlink PIPs", "WindowPos").value_or(std::vector<uint8_t>{}),
                 std::vector<uint8_t>{7});
    }

    void titleBarStaysOnTheScreen_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        const QRect screen(0, 0, 1024, 768);
        QTest::newRow("above the top") << QRect(100, -300, 640, 480) << screen << QRect(100, 0, 640, 480);
        QTest::newRow("inside") << QRect(100, 50, 640, 480) << screen << QRect(100, 50, 640, 480);
        QTest::newRow("off the left stays") << QRect(-200, 50, 640, 480) << screen << QRect(-200, 50, 640, 480);
        QTest::newRow("below a top panel") << QRect(10, 5, 640, 480) << QRect(0, 32, 1024, 736)
                                           << QRect(10, 32, 640, 480);
        QTest::newRow("taller than the screen") << QRect(0, -100, 640, 900) << screen << QRect(0, 0, 640, 900);
    }
    void titleBarStaysOnTheScreen()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        QCOMPARE(gui::CorrectedFrame(frame, available), placed);
    }

    void windowPositionRoundTrip()
    {
        DesktopFixture f;
        f.Desktop.ProfileWrite(gui::kProfileApp, gui::kWindowPosKey, {});
        QWidget saved;
        saved.setGeometry(120, 90, 500, 350);
        saved.show();
        QVERIFY(QTest::qWaitForWindowExposed(&saved));
        gui::SaveWindowPos(&saved, f.Desktop);

        QWidget restored;
        QVERIFY(gui::RestoreWindowPos(&restored, f.Desktop));
        QCOMPARE(restored.geometry(), saved.geometry());
    }

    void windowAboveTheScreenComesDown()
    {
        DesktopFixture f;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget saved;
        saved.setGeometry(screen.left() + 40, screen.top() - 150, 400, 300);
        gui::SaveWindowPos(&saved, f.Desktop);

        QWidget restored;
        QVERIFY(gui::RestoreWindowPos(&restored, f.Desktop));
        restored.show();
        QVERIFY(QTest::qWaitForWindowExposed(&restored));
        // Lowered just enough for the title bar, not placed anew; the size is kept.
        QVERIFY(restored.frameGeometry().top() >= screen.top());
        QVERIFY(restored.geometry().top() <= screen.top() + 64);
        QCOMPARE(restored.geometry().left(), screen.left() + 40);
        QCOMPARE(restored.size(), QSize(400, 300));
    }

    void minimisedWindowLeavesTheSavedPosition()
    {
        DesktopFixture f;
        const std::vector<uint8_t> before = {1, 2, 3};
        f.Desktop.ProfileWrite(gui::kProfileApp, gui::kWindowPosKey, before);
        QWidget w;
        w.showMinimized();
        QVERIFY(w.isMinimized());
        gui::SaveWindowPos(&w, f.Desktop);
        QCOMPARE(f.Desktop.ProfileRead(gui::kProfileApp, gui::kWindowPosKey).value_or(std::vector<uint8_t>{}),
                 before);
    }

    void noSavedPositionIsNotRestored()
    {
        DesktopFixture f;
        QSettings(QSettings::IniFormat, QSettings::UserScope, "yax", gui::kProfileApp).clear();
        QWidget w;
        QVERIFY(!gui::RestoreWindowPos(&w, f.Desktop));
        f.Desktop.ProfileWrite(gui::kProfileApp, gui::kWindowPosKey, Bytes("not a geometry"));
        QVERIFY(!gui::RestoreWindowPos(&w, f.Desktop));
    }

    void launchCommands()
    {
        ProgramRun shell{"/bin/bash", {"-l"}, "YAX Shell Window", true, -1};
        gui::LaunchCommand c = gui::LaunchCommandFor(shell);
        QCOMPARE(c.Program, QString("x-terminal-emulator"));
        QCOMPARE(c.Arguments, QStringList({"-T", "YAX Shell Window", "-e", "/bin/bash", "-l"}));

        ProgramRun print{"lp", {"-s", "capture.txt"}, "Print", false, -1};
        c = gui::LaunchCommandFor(print);
        QCOMPARE(c.Program, QString("lp"));
        QCOMPARE(c.Arguments, QStringList({"-s", "capture.txt"}));
    }

    void inheritedDescriptorIsOpenInTheProgram()
    {
        QTemporaryDir dir;
        DesktopFixture f;
        int fds[2];
        QVERIFY(::pipe2(fds, O_CLOEXEC) == 0);
        const QString out = dir.filePath("out");
        const std::string fd = std::to_string(fds[1]);
        ProgramRun run{"/bin/sh",
                       {"-c", "echo \"${YAXHFC:-none}\" > \"$0\"; [ -e /proc/self/fd/$1 ] && echo open >> \"$0\"",
                        out.toStdString(), fd},
                       "",
                       false,
                       fds[1]};
        QVERIFY(f.Desktop.RunProgram(run, true));
        QCOMPARE(ReadText(out), QByteArray::fromStdString(fd) + "\nopen\n");

        // A descriptor that is not handed over stays closed, and there is no YAXHFC.
        run.InheritFd = -1;
        QVERIFY(f.Desktop.RunProgram(run, true));
        QCOMPARE(ReadText(out), QByteArray("none\n"));
        ::close(fds[0]);
        ::close(fds[1]);
    }

    void missingProgramDoesNotStart()
    {
        DesktopFixture f;
        ProgramRun run{"/nonexistent/editor", {}, "Editor", false, -1};
        QVERIFY(!f.Desktop.RunProgram(run, true));
    }

    void quitEndsTheWait()
    {
        QTemporaryDir dir;
        DesktopFixture f;
        const QString pidFile = dir.filePath("pid");
        ProgramRun run{"/bin/sh", {"-c", "echo $$ > \"$0\"; exec sleep 60", pidFile.toStdString()}, "", false, -1};
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QFile::exists(pidFile) && !ReadText(pidFile).isEmpty());
            f.Desktop.Quit();
        });
        QVERIFY(f.Desktop.RunProgram(run, true));
        QVERIFY(f.Desktop.QuitRequested());
        // The program was left running; end it here.
        const pid_t pid = ReadText(pidFile).trimmed().toInt();
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid, 0), 0);
        QCOMPARE(::kill(pid, SIGTERM), 0);
        QTRY_VERIFY(::kill(pid, 0) != 0);
    }

    void clipboardRoundTrip()
    {
        DesktopFixture f;
        f.Desktop.SetClipboardText("ATDT 555-0100");
        QVERIFY(f.Desktop.ClipboardHasText());
        QCOMPARE(f.Desktop.ClipboardText(), std::string("ATDT 555-0100"));
        f.Desktop.SetClipboardText("");
        QVERIFY(!f.Desktop.ClipboardHasText());
    }

    void toneSamples_data()
    {
        QTest::addColumn<int>("hz");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("rate");
        QTest::newRow("alarm beep") << 1100 << 80 << 44100;
        QTest::newRow("bell") << 550 << 200 << 8000;
        QTest::newRow("slow poll beep") << 100 << 100 << 44100;
    }
    void toneSamples()
    {
        QFETCH(int, hz);
        QFETCH(int, ms);
        QFETCH(int, rate);
        std::vector<int16_t> s = gui::ToneSamples(hz, ms, rate);
        QCOMPARE(static_cast<int>(s.size()), rate * ms / 1000);
        int crossings = 0, peak = 0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            if ((s[i - 1] < 0) != (s[i] < 0))
                ++crossings;
            peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        }
        const int expected = 2 * hz * ms / 1000;
        QVERIFY2(std::abs(crossings - expected) <= 2, qPrintable(QString::number(crossings)));
        QVERIFY(peak > 8000 && peak < 16000);
        // Fading in and out: no click at either end.
        QVERIFY(std::abs(s.front()) < 100);
        QVERIFY(std::abs(s.back()) < 100);
    }

    // ALSA is pointed at a configuration whose default output writes the raw samples to a
    // file, or at a sound card that does not exist.
    void toneReachesTheSoundOutput()
    {
        QTemporaryDir dir;
        const QString raw = dir.filePath("tone.raw");
        const QString config = dir.filePath("asound.conf");
        WriteText(config, "pcm.!default { type file slave.pcm \"null\" file \"" + raw.toUtf8() +
                              "\" format \"raw\" }\npcm.null { type null }\n");
        qputenv("ALSA_CONFIG_PATH", config.toUtf8());
        QVERIFY(gui::PlayTone(1000, 50));
        std::vector<int16_t> expected = gui::ToneSamples(1000, 50);
        QByteArray written = ReadText(raw);
        QCOMPARE(written, QByteArray(reinterpret_cast<const char*>(expected.data()),
                                     static_cast<qsizetype>(expected.size() * sizeof(int16_t))));

        WriteText(config, "pcm.!default { type hw card 29 }\n");
        QVERIFY(!gui::PlayTone(1000, 50));
        qunsetenv("ALSA_CONFIG_PATH");
    }

    void noToneForNothing()
    {
        QVERIFY(gui::ToneSamples(0, 100).empty());
        QVERIFY(gui::ToneSamples(440, 0).empty());
        QVERIFY(gui::ToneSamples(-5, 100).empty());
    }
};

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
