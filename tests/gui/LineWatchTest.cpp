// The receive poll of the Qt desktop: bytes arriving on the line are read because its
// descriptor became readable, not because the poll timer came round; and a descriptor
// that stays readable without bytes (the other end hung up) does not keep the program
// busy. A line that trickles is read by the short poll, to its last byte, and is
// watched by its descriptor again once quiet.
#include "GuiTestSupport.h"

#include "app/Commands.h"
#include "app/Startup.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "terminal/CellScreen.h"
#include "terminal/PortClient.h"
#include "terminal/ProgramTerminal.h"
#include "terminal/Terminal.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <pty.h>
#include <unistd.h>

using namespace yax;
using yax::test::DesktopFixture;

class LineWatchTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_lockDir;
    int m_master = -1;

    bool OpenLine()
    {
        int slave = -1;
        char name[64];
        if (::openpty(&m_master, &slave, name, nullptr, nullptr) != 0)
            return false;
        ::close(slave);
        Startup = StartupSettings{};
        Startup.DeviceName = name;
        OptionsReset(Opt);
        return PortOpen() == 0;
    }

private slots:
    void init()
    {
        ::setenv("YAX_LOCKDIR", m_lockDir.path().toUtf8().constData(), 1);
        TransferActive = false;
    }

    void cleanup()
    {
        PortClose();
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
        StopTerminal();
    }

    void bytesAreReadWhenTheLineDeliversThem()
    {
        DesktopFixture f;
        QVERIFY(OpenLine());
        PortApplySettings();
        StartTerminal();
        // A poll timer that would not come round during the test.
        PollRate = 0;
        SetPollRate(60000);
        QCOMPARE(::write(m_master, "hello\r\n", 7), 7);
        QTRY_COMPARE(TheTerminal()->Screen().RowText(0), std::string("hello"));
    }

    void aTricklingLineIsReadToTheLastByteAndWatchedAgainWhenQuiet()
    {
        DesktopFixture f;
        QVERIFY(OpenLine());
        PortApplySettings();
        StartTerminal();
        PollRate = 0;
        SetPollRate(10);
        // A few bytes at a time, as a serial line delivers them: the short poll reads
        // them after the first, and none is left behind.
        for (const char* piece : {"tr", "ick", "ling", "\r\n"}) {
            QCOMPARE(::write(m_master, piece, std::strlen(piece)), static_cast<ssize_t>(std::strlen(piece)));
            QTest::qWait(3);
        }
        QTRY_COMPARE(TheTerminal()->Screen().RowText(0), std::string("trickling"));
        // Much at once after that is read at once and whole.
        const std::string burst = std::string(2000, 'x') + "\r\nend\r\n";
        QCOMPARE(::write(m_master, burst.data(), burst.size()), static_cast<ssize_t>(burst.size()));
        QTRY_COMPARE(TheTerminal()->Screen().RowText(TheTerminal()->Screen().CursorRow() - 1), std::string("end"));
        // Once the line is quiet its descriptor is watched again: with a poll that would
        // not come round during the test, new bytes still show.
        QTest::qWait(100);
        PollRate = 0;
        SetPollRate(60000);
        QCOMPARE(::write(m_master, "again\r\n", 7), 7);
        QTRY_COMPARE(TheTerminal()->Screen().RowText(TheTerminal()->Screen().CursorRow() - 1), std::string("again"));
    }

    void aHungUpLineDoesNotKeepTheProgramBusy()
    {
        DesktopFixture f;
        QVERIFY(OpenLine());
        PortApplySettings();
        StartTerminal();
        PollRate = 0;
        SetPollRate(60000);
        // The other end goes away: the descriptor reports a hang-up from now on.
        ::close(m_master);
        m_master = -1;
        PollIdleCount = 0;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QVERIFY2(PollIdleCount < 20, "the receive poll ran over and over for a silent line");
    }
};

QTEST_MAIN(LineWatchTest)
#include "LineWatchTest.moc"
