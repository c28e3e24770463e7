// The browse window on Qt's offscreen platform with the real capture and the real
// browse thread: opening at the newest data, long lines, keys and the scroll bar,
// small moves drawn by copying, the find bar, marks copied to the clipboard, appends
// and dropped quarters while the window is open, the saved position, the readme.
#include "app/Commands.h"
#include "app/Startup.h"
#include "app/ThreadCtl.h"
#include "capture/Capture.h"
#include "capture/browse/BrowseThread.h"
#include "gui/browse/BrowseHost.h"
#include "options/Options.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace yax::test {

class BrowseWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DesktopFixture> fixture;
    std::unique_ptr<gui::BrowseHost> host;

    static void AppendLines(int from, int to)
    {
        for (int i = from; i < to; ++i) {
            std::string line = "Line " + std::to_string(i) + "\r\n";
            CaptureAppend(line.c_str(), -1);
        }
    }
    static std::string Trim(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }
    std::string Row(int r) const
    {
        const auto& text = host->PageText();
        return r < static_cast<int>(text.size()) ? Trim(text[static_cast<std::size_t>(r)]) : std::string("<none>");
    }
    gui::BrowseWindow* Open()
    {
        ExecCommand(CmdBrowse);
        if (!QTest::qWaitFor([&] { return host->Window() && !host->PageText().empty(); }, 5000))
            return nullptr;
        if (!QTest::qWaitForWindowActive(host->Window()))
            return nullptr;
        return host->Window();
    }
    // Waits until the browse thread has served everything posted so far: a repaint is
    // asked for, and the pages shown until none has come for a while.
    void Settle()
    {
        QSignalSpy shown(host->Window(), &gui::BrowseWindow::PageShown);
        ThreadCtl(18, 0, 0);
        QVERIFY(shown.wait(5000));
        while (shown.wait(300)) {
        }
    }

private slots:
    void init()
    {
        OptionsReset(Opt);
        Opt.CaptureSizeK = 128;
        Opt.FontWidth = 8;
        Opt.FontHeight = 16;
        Startup.Columns = 80;
        Startup.Rows = 24;
        fixture = std::make_unique<DesktopFixture>();
        CaptureResize();
        host = std::make_unique<gui::BrowseHost>(fixture->Window.get());
    }
    void cleanup()
    {
        host.reset();
        CaptureFree();
        fixture.reset();
    }

    void opensAtTheLastPageOfFiveHundredLines()
    {
        AppendLines(0, 500);
        gui::BrowseWindow* w = Open();
        QVERIFY(w);
        QCOMPARE(w->objectName(), QStringLiteral("BrowseWindow"));
        QCOMPARE(w->windowTitle(), QStringLiteral("YAX "));
        QCOMPARE(w->Rows(), 24);
        QTRY_COMPARE(Row(0), std::string("Line 476"));
        QCOMPARE(Row(23), std::string("Line 499"));
        QCOMPARE(w->Bar()->value(), w->Bar()->maximum());
        QCOMPARE(w->Canvas()->size(), QSize(80 * 8, 24 * 16));
        // 8092 again brings it to the front instead of a second window.
        ExecCommand(CmdBrowse);
        QCOMPARE(ThreadCtl(kThreadQuery, 0, 0), 1);
    }

    void showsALongLineOnThreeDisplayLines()
    {
        CaptureAppend(std::string(200, 'x').c_str(), 200);
        QVERIFY(Open());
        QCOMPARE(Row(0), std::string(80, 'x'));
        QCOMPARE(Row(1), std::string(80, 'x'));
        QCOMPARE(Row(2), std::string(40, 'x'));
        QCOMPARE(Row(3), std::string());
    }

    void keysScrollAndSmallMovesCopyPixels()
    {
        AppendLines(0, 500);
        gui::BrowseWindow* w = Open();
        QVERIFY(w);
        QWidget* canvas = w->Canvas();
        QTest::keyClick(canvas, Qt::Key_Home);
        QTRY_COMPARE(Row(0), std::string("Line 0"));
        QCOMPARE(w->Bar()->value(), 0);
        QTest::keyClick(canvas, Qt::Key_PageDown);
        QTRY_COMPARE(Row(0), std::string("Line 23"));
        QTest::keyClick(canvas, Qt::Key_Up);
        QTRY_COMPARE(Row(0), std::string("Line 22"));
        QCOMPARE(host->RowsDrawnLast(), 1);   // the other 23 rows were copied
        QTest::keyClick(canvas, Qt::Key_Down);
        QTRY_COMPARE(Row(0), std::string("Line 23"));
        QCOMPARE(host->RowsDrawnLast(), 1);
        QTest::keyClick(canvas, Qt::Key_End);
        QTRY_COMPARE(Row(0), std::string("Line 476"));
        // The scroll bar: one line down from the top, and the slider dragged to half.
        QTest::keyClick(canvas, Qt::Key_Home);
        QTRY_COMPARE(Row(0), std::string("Line 0"));
        w->Bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QTRY_COMPARE(Row(0), std::string("Line 1"));
        w->Bar()->setSliderPosition(500);
        QTRY_VERIFY(Row(0).rfind("Line 2", 0) == 0 && Row(0).size() == 8);   // about line 250
    }

    void findBarFindsForwardBackwardAndMatchesCase()
    {
        AppendLines(0, 100);
        CaptureAppend("A Needle here\r\n", -1);
        AppendLines(100, 200);
        gui::BrowseWindow* w = Open();
        QVERIFY(w);
        QTest::keyClick(w->Canvas(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w->FindBarOpen());
        QVERIFY(w->FindField()->hasFocus());
        QTRY_COMPARE(w->height(), w->FittedSize(w->Rows()).height());
        QTest::keyClicks(w->FindField(), "needle");
        QTest::keyClick(w->FindField(), Qt::Key_Return);
        QTRY_VERIFY(Row(8) == "A Needle here");   // a third of a page from the top
        QCOMPARE(w->FindStatus()->text(), QStringLiteral("Continued from the other end"));
        // With the case switch on, the lower-case text is not found.
        w->CaseBox()->setChecked(true);
        QTest::keyClick(w->FindField(), Qt::Key_Return);
        QTRY_COMPARE(w->FindStatus()->text(), QStringLiteral("Not found"));
        w->FindField()->setText("Line 15");
        QTest::keyClick(w->FindField(), Qt::Key_Return, Qt::ShiftModifier);
        QTRY_VERIFY(Row(8) == "Line 15");
        QCOMPARE(w->FindStatus()->text(), QString());
        // Esc in the field closes the bar; Esc on the page closes the window.
        QTest::keyClick(w->FindField(), Qt::Key_Escape);
        QVERIFY(!w->FindBarOpen());
        QSignalSpy closed(host.get(), &gui::BrowseHost::WindowClosed);
        QTest::keyClick(w->Canvas(), Qt::Key_Escape);
        QVERIFY(closed.wait(5000));
        QTRY_COMPARE(ThreadCtl(kThreadQuery, 0, 0), 0);
    }

    void marksAreCopiedToTheClipboard()
    {
        AppendLines(0, 30);
        CaptureAppend("tab\there\r\n", -1);
        gui::BrowseWindow* w = Open();
        QVERIFY(w);
        QWidget* canvas = w->Canvas();
        QCOMPARE(Row(23), std::string("tab        here"));
        auto at = [](int col, int row) { return QPoint(col * 8 + 3, row * 16 + 5); };
        // Button 1: a stream from the last but one line to the start of the last.
        QTest::mousePress(canvas, Qt::LeftButton, {}, at(5, 22));
        QTest::mouseMove(canvas, at(2, 23));
        QCOMPARE(w->Canvas()->Marking(), MarkKind::Stream);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at(2, 23));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("29\ntab"));
        // Button 2 with Ctrl: a rectangle, appended to what the clipboard holds.
        QTest::mousePress(canvas, Qt::RightButton, {}, at(0, 20));
        QTest::mouseRelease(canvas, Qt::RightButton, Qt::ControlModifier, at(5, 21));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("29\ntab\nLine 2\nLine 2"));
        // The TAB shows as eight blanks and is copied as shown.
        QTest::mousePress(canvas, Qt::LeftButton, {}, at(0, 23));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at(20, 23));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("tab        here"));
    }

    void appendsAndDroppedQuartersWhileOpen()
    {
        Opt.CaptureSizeK = 2;
        CaptureResize();
        AppendLines(0, 150);
        gui::BrowseWindow* w = Open();
        QVERIFY(w);
        QTest::keyClick(w->Canvas(), Qt::Key_PageUp);
        QTRY_VERIFY(Row(0) != "<none>");
        Settle();
        const std::string shown = Row(0);
        const uint64_t dropped = CaptureReader().Dropped();
        // New lines drop a quarter that does not reach the page: it keeps its text.
        int next = 150;
        while (CaptureReader().Dropped() == dropped)
            AppendLines(next, next + 1), ++next;
        Settle();
        QCOMPARE(Row(0), shown);
        // Appends while the thread scrolls and draws; at the end it shows the newest.
        for (int i = 0; i < 2000; ++i) {
            AppendLines(next, next + 1);
            ++next;
            BrowsePostInput(kBrowseInScroll, BrowseScrollArg(i % 2 ? BrowseScroll::LineUp : BrowseScroll::PageDown, 0));
            if (i % 100 == 0)
                QCoreApplication::processEvents();
        }
        QTest::keyClick(w->Canvas(), Qt::Key_End);
        Settle();
        QCOMPARE(Row(w->Rows() - 1), "Line " + std::to_string(next - 1));
    }

    void positionIsSavedUnlessMinimised()
    {
        AppendLines(0, 10);
        gui::BrowseWindow* w = Open();
        QVERIFY(w);
        // 10 pixels right of and below the main window (the platform may add its frame).
        const QPoint main = fixture->Window->pos();
        QCOMPARE(w->x(), main.x() + 10);
        QVERIFY(w->y() >= main.y() + 10 && w->y() <= main.y() + 40);
        w->resize(w->width(), 10 * 16 + 7);   // not whole lines: brought to fit
        QTRY_COMPARE(w->Rows(), 10);
        QTRY_COMPARE(w->height(), 10 * 16);
        QSignalSpy closed(host.get(), &gui::BrowseHost::WindowClosed);
        w->close();   // the frame's close button
        QVERIFY(closed.wait(5000));
        QVERIFY(fixture->Desktop.ProfileRead("Yaxlink ", "BrowsePos"));
        w = Open();
        QVERIFY(w);
        QCOMPARE(w->Rows(), 10);
        QTRY_COMPARE(Row(0), std::string("Line 0"));
        QCOMPARE(Row(9), std::string("Line 9"));
        const auto saved = fixture->Desktop.ProfileRead("Yaxlink ", "BrowsePos");
        w->showMinimized();
        QTRY_VERIFY(w->isMinimized());
        host->Shutdown();
        QCOMPARE(fixture->Desktop.ProfileRead("Yaxlink ", "BrowsePos"), saved);
    }

    void readmeShowsFromItsStart()
    {
        TempDir dir;
        char old[4096];
        QVERIFY(::getcwd(old, sizeof old));
        QVERIFY(::chdir(dir.Path().c_str()) == 0);
        {
            std::ofstream readme("README.DOC", std::ios::binary);
            for (int i = 0; i < 100; ++i)
                readme << "Readme line " << i << "\r\n";
        }
        AppendLines(0, 10);
        ExecCommand(CmdShowReadme);
        QTRY_VERIFY(host->Window() && Row(0) == "Readme line 0");
        QCOMPARE(Row(1), std::string("Readme line 1"));
        QVERIFY(::chdir(old) == 0);
    }
};

} // namespace yax::test

int main(int argc, char** argv)
{
    // The user profile of the tests lives in a directory of their own.
    yax::test::TempDir config;
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    QApplication app(argc, argv);
    yax::test::BrowseWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "BrowseWindowTest.moc"
