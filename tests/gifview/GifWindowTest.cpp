// The viewer's window under the offscreen platform, fed recorded download streams: the
// window sized to the picture (halved when larger than the screen) with the zoom in
// its title, the picture's colours on the screen, palette and refresh modes from the
// menus and the Alt keys, the error and warning boxes, the quarter-second check for
// the terminal, the profile entry, and the program's dump mode.
#include "GifTestStreams.h"
#include "GifWriter.h"

#include "support/QtTestRunner.h"
#include "taps/gif/GifDump.h"
#include "taps/gif/ui/GifViewer.h"
#include "taps/gif/ui/ViewerProfile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <sstream>

using namespace yax::gif;
using namespace yax::gif::test;

namespace {

// One message box the window would have shown, captured instead of displayed.
struct Box {
    QMessageBox::Icon Icon;
    QString Title;
    QString Text;
};

using ui::GifWindow;

// A viewer on a recorded stream, its boxes recorded.
struct Rig {
    // Events is declared before Viewer, and members are built in that order, so the viewer is
    // given a stream that already exists. The box function makes the window store its boxes in
    // Boxes instead of opening them.
    explicit Rig(const std::vector<TapElement>& elements, int palette = kPmPalette, int refresh = kRefreshNormal)
        : Events(Record(elements)), Viewer(Events, {}, palette, refresh)
    {
        Viewer.Window().SetBoxFunction([this](QMessageBox::Icon icon, const QString& title, const QString& text) {
            Boxes.push_back({icon, title, text});
        });
    }
    GifWindow& Window() { return Viewer.Window(); }

    RecordedEvents Events;
    ui::GifViewer Viewer;
    std::vector<Box> Boxes;
};

QRgb ShownColour(const GifWindow& window, QPoint at)
{
    // Renders the client widget into an image and reads the colour at one point.
    return window.Client()->grab().toImage().pixel(at);
}

QRgb FileColour(unsigned index)
{
    // Each table entry is three bytes, red, green and blue, as WriteGif stores them with an 8-bit
    // table.
    const auto rgb = TestColours(8);
    return qRgb(rgb[3 * index], rgb[3 * index + 1], rgb[3 * index + 2]);
}

} // namespace

class GifWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_profile.isValid());
        // User settings go to the temporary profile directory, so the tests never read or change
        // real settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_profile.path());
    }

    void waitsMinimizedForAPicture()
    {
        Rig rig({Hello(1)});
        rig.Viewer.Start();
        QCOMPARE(rig.Window().windowTitle(), QString("Waiting for GIF"));
        QVERIFY(rig.Window().isMinimized());
    }

    void showsThePictureAtItsPaddedSize()
    {
        const GifPicture p = Pattern(639, 100, 256, 3);
        Rig rig(Download("/home/u/DOWNLOAD/PIC.GIF", WriteGif(p), 1024));
        rig.Viewer.Start();
        // Width 639 is padded to 640 in the title and in the client size.
        QTRY_COMPARE(rig.Window().windowTitle(), QString("PIC.GIF 640x100x256 (100%)"));
        QCOMPARE(rig.Window().Client()->size(), QSize(640, 100));
        QVERIFY(!rig.Window().isMinimized());
        rig.Viewer.Stop();
        QTRY_VERIFY(rig.Boxes.empty());
        // The rows are on the screen top row first, in the file's colours.
        for (QPoint at : {QPoint(0, 0), QPoint(638, 0), QPoint(10, 99), QPoint(300, 50)})
            QCOMPARE(ShownColour(rig.Window(), at), FileColour(p.Pixels[std::size_t(at.y()) * 639 + at.x()]));
    }

    void halvesAPictureLargerThanTheScreen()
    {
        Rig rig(Download("/d/BIG.GIF", WriteGif(Pattern(1000, 700, 256, 7)), 8192));
        rig.Viewer.Start();
        // Here 1000x700 is shown at half size, 500x350.
        QTRY_COMPARE(rig.Window().windowTitle(), QString("BIG.GIF 1000x700x256 (50%)"));
        QCOMPARE(rig.Window().Client()->size(), QSize(500, 350));
        // A user who makes it bigger sees the zoom in the title.
        rig.Window().resize(1000, 700 + rig.Window().height() - rig.Window().Client()->height());
        QTRY_COMPARE(rig.Window().windowTitle(), QString("BIG.GIF 1000x700x256 (100%)"));
    }

    void monoPaletteAndBack()
    {
        GifPicture p = Pattern(40, 20, 256, 5);
        Rig rig(Download("/d/C.GIF", WriteGif(p), 512));
        rig.Viewer.Start();
        QTRY_COMPARE(rig.Window().windowTitle(), QString("C.GIF 40x20x256 (100%)"));
        rig.Viewer.Stop();
        QVERIFY(!rig.Window().Action(kTruePalette)->isEnabled());   // a true-colour display
        const QPoint at(7, 3);
        const QRgb colour = FileColour(p.Pixels[3 * 40 + 7]);
        QCOMPARE(ShownColour(rig.Window(), at), colour);

        rig.Window().Action(kMonoPalette)->trigger();
        QCOMPARE(rig.Viewer.State().PaletteMode.load(), kMonoPalette);
        QVERIFY(rig.Window().Action(kMonoPalette)->isChecked());
        QVERIFY(!rig.Window().Action(kPmPalette)->isChecked());
        // Mono shows each colour as grey with weights 0.30, 0.59 and 0.11.
        const int grey = qRound(0.30 * qRed(colour) + 0.59 * qGreen(colour) + 0.11 * qBlue(colour));
        QCOMPARE(ShownColour(rig.Window(), at), qRgb(grey, grey, grey));

        rig.Window().Action(kPmPalette)->trigger();
        QCOMPARE(rig.Viewer.State().PaletteMode.load(), kPmPalette);
        QCOMPARE(ShownColour(rig.Window(), at), colour);
    }

    void altKeysChooseTheModes()
    {
        Rig rig({Hello(1)});
        rig.Viewer.Start();
        rig.Window().showNormal();
        rig.Window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.Window()));
        QTest::keyClick(&rig.Window(), Qt::Key_M, Qt::AltModifier);
        QCOMPARE(rig.Viewer.State().PaletteMode.load(), kMonoPalette);
        // Alt+Shift+P selects the PM palette, while Alt+T below changes nothing.
        QTest::keyClick(&rig.Window(), Qt::Key_P, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(rig.Viewer.State().PaletteMode.load(), kPmPalette);
        // True Palette stays out of reach on this display.
        QTest::keyClick(&rig.Window(), Qt::Key_T, Qt::AltModifier);
        QCOMPARE(rig.Viewer.State().PaletteMode.load(), kPmPalette);
        QTest::keyClick(&rig.Window(), Qt::Key_S, Qt::AltModifier);
        QCOMPARE(rig.Viewer.State().RefreshMode.load(), kRefreshSlow);
        QVERIFY(rig.Window().Action(kRefreshSlow)->isChecked());
        QVERIFY(!rig.Window().Action(kRefreshNormal)->isChecked());
        // The next row repaints at once.
        QCOMPARE(rig.Viewer.State().EventsConsumed.load(), 99);
        QTest::keyClick(&rig.Window(), Qt::Key_F, Qt::AltModifier);
        QCOMPARE(rig.Viewer.State().RefreshMode.load(), kRefreshFast);
    }

    void storedTruePaletteFallsBackOnThisDisplay()
    {
        // The stored true palette cannot be used on this display, so PM is chosen, while the
        // stored refresh mode is kept.
        Rig rig({}, kTruePalette, kRefreshSlow);
        QCOMPARE(rig.Viewer.State().PaletteMode.load(), kPmPalette);
        QVERIFY(rig.Window().Action(kPmPalette)->isChecked());
        QVERIFY(rig.Window().Action(kRefreshSlow)->isChecked());
    }

    void aFatalErrorShowsItsBoxAndEndsTheViewer()
    {
        GifPicture p = Pattern(8, 8, 2);
        // Any non-zero aspect byte is fatal. The box is critical and the window closes.
        p.Aspect = 49;
        Rig rig(Download("/d/BAD.GIF", WriteGif(p), 100));
        rig.Viewer.Start();
        QTRY_COMPARE(rig.Boxes.size(), std::size_t(1));
        QCOMPARE(rig.Boxes[0].Icon, QMessageBox::Critical);
        QCOMPARE(rig.Boxes[0].Title, QString("YAX-View: Error"));
        QCOMPARE(rig.Boxes[0].Text, QString("Screen descriptor is invalid"));
        QTRY_VERIFY(!rig.Window().isVisible());
    }

    void codesBeyondTheFreeSlotGiveAWarningAfterThePicture()
    {
        GifPicture p = Pattern(4, 2, 4);
        p.GlobalBits = 2;
        // Minimum code size 2 gives clear 4 and end 5. After 1, 2 and 3 the next free slot is 8
        // and codes are 4 bits wide. Code 11 comes when the free slot is 8, and code 14 when it is
        // 10, which makes two errors.
        p.Codes = {4, 1, 2, 3, 11, 0, 14, 5};
        Rig rig(Download("/d/W.GIF", WriteGif(p), 100));
        rig.Viewer.Start();
        QTRY_COMPARE(rig.Boxes.size(), std::size_t(1));
        QCOMPARE(rig.Boxes[0].Icon, QMessageBox::Warning);
        QCOMPARE(rig.Boxes[0].Title, QString("YAX-View: Warning"));
        QCOMPARE(rig.Boxes[0].Text, QString("2 errors in gif-file"));
        // A warning is shown after the picture and leaves the window open.
        QVERIFY(rig.Window().isVisible());
    }

    void aFileThatIsNoGifKeepsThePicture()
    {
        auto stream = Download("/d/A.GIF", WriteGif(Pattern(12, 8, 256)), 100);
        const std::vector<uint8_t> text = {'t', 'e', 'x', 't'};
        for (const auto& e : Download("/d/B.TXT", text, 100))
            stream.push_back(e);
        Rig rig(stream);
        rig.Viewer.Start();
        QTRY_COMPARE(rig.Window().windowTitle(), QString("A.GIF 12x8x256 (100%)"));
        rig.Viewer.Stop();
        // Any pending window updates are processed before the title is checked again.
        QApplication::processEvents();
        QCOMPARE(rig.Window().windowTitle(), QString("A.GIF 12x8x256 (100%)"));
        QVERIFY(rig.Viewer.Bitmap().Present());
    }

    void closesWhenTheTerminalIsGoneWhileAPictureIsShown()
    {
        QProcess terminal;
        terminal.start("sleep", {"60"});
        QVERIFY(terminal.waitForStarted());
        // The hello names a real process as the terminal.
        Rig rig(Download("/d/T.GIF", WriteGif(Pattern(12, 8, 256)), 100, static_cast<uint32_t>(terminal.processId())));
        rig.Viewer.Start();
        QTRY_COMPARE(rig.Window().windowTitle(), QString("T.GIF 12x8x256 (100%)"));
        // 600 ms covers more than two quarter-second checks while the terminal is alive.
        QTest::qWait(600);
        QVERIFY(rig.Window().isVisible());
        terminal.kill();
        QVERIFY(terminal.waitForFinished());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.Window().isVisible(), 5000);
    }

    void staysWithoutAPictureWhenTheTerminalIsGone()
    {
        QProcess terminal;
        terminal.start("sleep", {"60"});
        QVERIFY(terminal.waitForStarted());
        Rig rig({Hello(static_cast<uint32_t>(terminal.processId()))});
        rig.Viewer.Start();
        QTRY_COMPARE(rig.Viewer.Terminal(), static_cast<uint32_t>(terminal.processId()));
        terminal.kill();
        QVERIFY(terminal.waitForFinished());
        // Without a picture, the window stays even after checks that find the terminal gone.
        QTest::qWait(600);
        QVERIFY(rig.Window().isVisible());
    }

    void profileEntry()
    {
        QSettings(QSettings::IniFormat, QSettings::UserScope, "yax", ui::kProfileApp).clear();
        // With the profile empty, the defaults passed in are returned.
        QCOMPARE(ui::ReadViewerModes({kPmPalette, kRefreshNormal}).Palette, kPmPalette);
        QVERIFY(ui::WriteViewerModes({kMonoPalette, kRefreshSlow}));
        const ui::ViewerModes read = ui::ReadViewerModes({kPmPalette, kRefreshNormal});
        QCOMPARE(read.Palette, kMonoPalette);
        QCOMPARE(read.Refresh, kRefreshSlow);
        // Four bytes: the two menu ids, low byte first.
        const QByteArray stored =
            QSettings(QSettings::IniFormat, QSettings::UserScope, "yax", ui::kProfileApp).value(ui::kProfileKey).toByteArray();
        QCOMPARE(stored, QByteArray("\x04\x01\x34\x01", 4));
        // Values that are no menu ids keep the defaults.
        QSettings(QSettings::IniFormat, QSettings::UserScope, "yax", ui::kProfileApp)
            .setValue(ui::kProfileKey, QByteArray("\x07\x00\x34\x01", 4));
        // Each entry is checked on its own: the palette value is not a menu id and falls back,
        // while the refresh value is kept.
        const ui::ViewerModes odd = ui::ReadViewerModes({kPmPalette, kRefreshNormal});
        QCOMPARE(odd.Palette, kPmPalette);
        QCOMPARE(odd.Refresh, kRefreshSlow);
    }

    void programDumpMode()
    {
        const std::string dir = m_profile.path().toStdString();
        const auto gif = WriteGif(Pattern(50, 9, 256, 8));
        const auto stream = Record(Download("/d/DUMP.GIF", gif, 333));
        std::ofstream(dir + "/DUMP.GIF", std::ios::binary)
            .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
        std::ofstream(dir + "/session.tap", std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
        RecordedEvents events(stream);
        std::ostringstream expected;
        QCOMPARE(DumpEvents(events, expected), 0);
        // The program's dump of the plain GIF and of the recording must both equal DumpEvents on
        // the same events.
        for (const char* name : {"/DUMP.GIF", "/session.tap"}) {
            QProcess tap;
            tap.start(TAP_GIF_PROGRAM, {"--dump", QString::fromStdString(dir + name)});
            QVERIFY(tap.waitForFinished(10000));
            QCOMPARE(tap.exitCode(), 0);
            QCOMPARE(tap.readAllStandardOutput().toStdString(), expected.str());
        }
        QProcess missing;
        missing.start(TAP_GIF_PROGRAM, {"--dump", QString::fromStdString(dir + "/none.gif")});
        QVERIFY(missing.waitForFinished(10000));
        // A missing file gives exit code 2 and names the file on standard error.
        QCOMPARE(missing.exitCode(), 2);
        QVERIFY(missing.readAllStandardError().contains("none.gif: No such file or directory"));
    }

    void programEndsWhenTheTerminalGoes()
    {
        // The real program on its own socket, fed by hand; the "terminal" is a child
        // process that is ended once the picture is there.
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        QProcess terminal;
        terminal.start("sleep", {"60"});
        QVERIFY(terminal.waitForStarted());
        QProcess tap;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", m_profile.path());
        tap.setProcessEnvironment(env);
        tap.start(TAP_GIF_PROGRAM, {});
        QVERIFY(tap.waitForStarted());
        const std::string socketPath = runtime.path().toStdString() + "/YAX/TRANSFER.TAP/A";
        QTRY_VERIFY(QFileInfo::exists(QString::fromStdString(socketPath)));

        // SOCK_SEQPACKET keeps each packed element as one message.
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        QVERIFY(fd >= 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
        QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        for (const TapElement& e : Download("/d/LIVE.GIF", WriteGif(Pattern(30, 20, 256)), 64,
                                            static_cast<uint32_t>(terminal.processId()))) {
            const auto packet = PackElement(e);
            // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
            QCOMPARE(::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL), static_cast<ssize_t>(packet.size()));
        }
        ::close(fd);
        // Still running while the terminal is there.
        QVERIFY(!tap.waitForFinished(700));
        terminal.kill();
        QVERIFY(terminal.waitForFinished());
        QVERIFY(tap.waitForFinished(10000));
        QCOMPARE(tap.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tap.exitCode(), 0);
        // On its way out the program removes its socket.
        QVERIFY(!QFileInfo::exists(QString::fromStdString(socketPath)));
    }

    void programEndsCleanlyOnSigterm()
    {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        QProcess tap;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", m_profile.path());
        tap.setProcessEnvironment(env);
        tap.start(TAP_GIF_PROGRAM, {});
        QVERIFY(tap.waitForStarted());
        const QString socketPath = runtime.path() + "/YAX/TRANSFER.TAP/A";
        QTRY_VERIFY(QFileInfo::exists(socketPath));
        // terminate sends SIGTERM, and the program must exit with code 0 and remove its socket.
        tap.terminate();
        QVERIFY(tap.waitForFinished(10000));
        QCOMPARE(tap.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tap.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(socketPath));
    }

    void programRecordsWhatTheDumpReads()
    {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const QString recording = runtime.path() + "/session.tap";
        QProcess tap;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        tap.setProcessEnvironment(env);
        tap.start(TAP_GIF_PROGRAM, {"--record", recording});
        QVERIFY(tap.waitForStarted());
        const std::string socketPath = runtime.path().toStdString() + "/YAX/TRANSFER.TAP/A";
        QTRY_VERIFY(QFileInfo::exists(QString::fromStdString(socketPath)));

        const auto elements = Download("/d/REC.GIF", WriteGif(Pattern(30, 20, 256, 6)), 100);
        const std::vector<uint8_t> expected = Record(elements);
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        QVERIFY(fd >= 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
        QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        for (const TapElement& e : elements) {
            const auto packet = PackElement(e);
            QCOMPARE(::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL), static_cast<ssize_t>(packet.size()));
        }
        ::close(fd);
        // Written under a temporary name until the recorder ends.
        QDir dir(runtime.path());
        // While recording, the data goes to a file named session.tap plus a suffix, which already
        // holds every packet sent.
        QTRY_VERIFY(dir.entryInfoList({"session.tap.*"}).size() == 1
                    && dir.entryInfoList({"session.tap.*"})[0].size() == static_cast<qint64>(expected.size()));
        QVERIFY(!QFileInfo::exists(recording));
        tap.terminate();
        QVERIFY(tap.waitForFinished(10000));
        QCOMPARE(tap.exitCode(), 0);
        QFile file(recording);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // After the program ends, the final file holds exactly the recorded bytes and the
        // temporary file is gone.
        QCOMPARE(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);
        QVERIFY(dir.entryInfoList({"session.tap.*"}).isEmpty());
    }

private:
    QTemporaryDir m_profile;
};

int main(int argc, char** argv)
{
    // The window and widget tests need a QApplication before any test object runs.
    QApplication app(argc, argv);
    GifWindowTest window;
    return yax::test::RunQtTests(argc, argv, {&window});
}

#include "GifWindowTest.moc"
