// Tests of the program's start and end: --version and --help work without a display, a
// device that cannot be opened ends the program with exit code 0 before any window
// exists, a termination signal ends a running program through its shutdown, and a
// full run against a pseudo-terminal creates the program's home, shows
// the main window and ends through the close button and the exit command's question
// (a line with a carrier asks whether to quit), saving the options file and the window
// position.
#include "gui/Application.h"
#include "gui/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// The program started with extra environment settings ("NAME=value", or "NAME=" to
// remove NAME), its standard output collected.
class Program {
public:
    Program(const std::vector<std::string>& args, const std::vector<std::string>& envChanges)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            bool replaced = false;
            for (const std::string& change : envChanges)
                if (entry.compare(0, change.find('=') + 1, change, 0, change.find('=') + 1) == 0)
                    replaced = true;
            if (!replaced)
                env.push_back(entry);
        }
        for (const std::string& change : envChanges)
            if (change.back() != '=')
                env.push_back(change);

        std::vector<char*> argv, envp;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);

        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_out = out[0];
    }
    ~Program()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            ::close(m_out);
    }

    pid_t Pid() const { return m_pid; }

    // Whether the program has a handler for the signal yet.
    bool Catches(int sig) const
    {
        QFile status(QString("/proc/%1/status").arg(m_pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigCgt:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1;
        return false;
    }

    // Waits for the end and returns the exit code; a program still running after a
    // minute is killed and reported as -1.
    int Finish()
    {
        if (m_pid <= 0)
            return -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        char buf[4096];
        for (;;) {
            pollfd p{m_out, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                ssize_t n = ::read(m_out, buf, sizeof buf);
                if (n <= 0)
                    break;  // end of output
                Output.append(buf, static_cast<std::size_t>(n));
            } else if (std::chrono::steady_clock::now() > deadline) {
                break;
            }
        }
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return -1;  // the destructor kills it
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Output;

private:
    pid_t m_pid = 0;
    int m_out = -1;
};

// A pseudo-terminal whose slave the program opens as its line.
struct PseudoTerminal {
    int Master = -1;
    std::string SlaveName;
    PseudoTerminal()
    {
        int slave = -1;
        char name[128] = {};
        if (::openpty(&Master, &slave, name, nullptr, nullptr) == 0) {
            ::close(slave);
            SlaveName = name;
        }
    }
    ~PseudoTerminal()
    {
        if (Master >= 0)
            ::close(Master);
    }
};

// What the in-process run saw of its main window.
QString seenTitle;
QString seenQuestion;
bool seenVisible = false;

// Called when the program creates its QApplication: once the main window is up, close
// it as the user does and answer the exit command's question with Yes.
void CloseMainWindowWhenShown()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box && box->button(QMessageBox::Yes)) {
                seenQuestion = box->text();
                box->button(QMessageBox::Yes)->click();
            }
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* main = qobject_cast<yax::gui::MainWindow*>(w);
            if (main && main->isVisible() && !seenVisible) {
                seenVisible = true;
                seenTitle = main->windowTitle();
                // Queued, so that this timer is free to answer the question that follows.
                QTimer::singleShot(0, main, &QWidget::close);
            }
        }
    });
    timer->start();
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void versionAndHelpNeedNoDisplay()
    {
        const std::vector<std::string> noDisplay = {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="};
        Program version({YAX_PROGRAM, "--version"}, noDisplay);
        QCOMPARE(version.Finish(), 0);
        QCOMPARE(QString::fromStdString(version.Output), QString("yax 1.32\n"));
        Program help({YAX_PROGRAM, "--help"}, noDisplay);
        QCOMPARE(help.Finish(), 0);
        QVERIFY(QString::fromStdString(help.Output).startsWith("usage: yax"));
    }

    void unopenableDeviceEndsWithoutAWindow()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath("home");
        Program yax({YAX_PROGRAM, "/U", "/dev/yax-no-such-device"},
                    {"YAXHOME=" + home.toStdString(), "XDG_CONFIG_HOME=" + dir.filePath("config").toStdString(),
                     "QT_QPA_PLATFORM=offscreen"});
        // Unattended, nobody sees a box: the exit code and standard error tell.
        QCOMPARE(yax.Finish(), 1);
        QVERIFY2(yax.Output.find("can't open /dev/yax-no-such-device") != std::string::npos, yax.Output.c_str());
        QVERIFY(yax.Output.find("No such file or directory") != std::string::npos);
        // The home was prepared, but no window ever stood and nothing was saved.
        QVERIFY(QFileInfo(home + "/OPTIONS").isDir());
        QVERIFY(!QFile::exists(home + "/OPTIONS/STANDARD"));
        QVERIFY(!QFile::exists(dir.filePath("config/yax/Yaxlink.ini")));
    }

    void terminationSignalRunsTheShutdown()
    {
        QTemporaryDir dir;
        PseudoTerminal line;
        QVERIFY(!line.SlaveName.empty());
        const QString config = dir.filePath("config");
        Program yax({YAX_PROGRAM, line.SlaveName},
                    {"YAXHOME=" + dir.filePath("home").toStdString(), "XDG_CONFIG_HOME=" + config.toStdString(),
                     "QT_QPA_PLATFORM=offscreen"});
        QVERIFY(yax.Pid() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(yax.Catches(SIGTERM), 30000);
        QCOMPARE(::kill(yax.Pid(), SIGTERM), 0);
        QCOMPARE(yax.Finish(), 0);
        // The shutdown ran: the window position was saved, and so were the settings
        // (the first start's defaults count as changed), as Exit would have.
        QFile profile(config + "/yax/Yaxlink.ini");
        QVERIFY(profile.open(QIODevice::ReadOnly));
        QVERIFY(profile.readAll().contains("WindowPos"));
        QCOMPARE(QFileInfo(dir.filePath("home/OPTIONS/STANDARD")).size(), qint64(6932));
    }

    void badSwitchesEndWithTheUsage_data()
    {
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("says");
        QTest::newRow("columns") << "/W:0" << "columns must be a number from 1 to 500";
        QTest::newRow("rows") << "/H:99999" << "rows must be a number from 1 to 500";
        QTest::newRow("unknown code page") << "/CP:4242" << "code page 4242 is not known";
    }

    void badSwitchesEndWithTheUsage()
    {
        QFETCH(QString, arg);
        QFETCH(QString, says);
        QTemporaryDir dir;
        Program yax({YAX_PROGRAM, arg.toStdString(), "/dev/yax-no-such-device"},
                    {"YAXHOME=" + dir.filePath("home").toStdString(), "QT_QPA_PLATFORM=offscreen"});
        QCOMPARE(yax.Finish(), 2);
        QVERIFY2(yax.Output.find(says.toStdString()) != std::string::npos, yax.Output.c_str());
        QVERIFY(yax.Output.find("usage: yax") != std::string::npos);
    }

    void fullRunEndsThroughTheExitCommand()
    {
        QTemporaryDir dir;
        PseudoTerminal line;
        QVERIFY(!line.SlaveName.empty());

        const QString home = dir.filePath("home");
        qputenv("YAXHOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qunsetenv("YAXDEVICE");
        qAddPreRoutine(CloseMainWindowWhenShown);

        std::string program = "yax";
        std::string device = line.SlaveName;
        std::vector<char*> argv = {program.data(), device.data(), nullptr};
        int argc = 2;
        QCOMPARE(yax::gui::RunApplication(argc, argv.data()), 0);

        QVERIFY(seenVisible);
        // The device named on the command line is in the title.
        QCOMPARE(seenTitle, QString::fromStdString("YAX 1.32    (" + line.SlaveName + ")"));
        // A pseudo-terminal has no carrier line: its carrier counts as present.
        QCOMPARE(seenQuestion, QString("Carrier detect! Really quit?"));
        for (const char* sub : {"OPTIONS", "SCRIPT", "DOWNLOAD", "UPLOAD", "LOG"})
            QVERIFY2(QFileInfo(home + "/" + sub).isDir(), sub);
        QCOMPARE(QFileInfo(home + "/OPTIONS/STANDARD").size(), 6932);
        QFile profile(dir.filePath("config/yax/Yaxlink.ini"));
        QVERIFY(profile.open(QIODevice::ReadOnly));
        QVERIFY(profile.readAll().contains("WindowPos"));
    }
};

QTEST_APPLESS_MAIN(StartupTest)
#include "StartupTest.moc"
