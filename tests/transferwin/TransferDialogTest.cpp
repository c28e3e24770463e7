// The "File Transfer" window on Qt's offscreen platform: its fields and slider follow
// the transfer's model, Cancel asks the transfer to stop, and the closing phase ends by
// OK, by the timer, or by Escape after a stopped transfer.
#include "gui/transfer/TransferDialog.h"
#include "tests/support/ScriptedDesktop.h"
#include "transfer/TransferControl.h"
#include "transfer/TransferProgress.h"
#include "transfer/TransferState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <memory>

namespace yax::test {

class TransferDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_desktop = std::make_unique<ScriptedDesktop>();
        m_owner = std::make_unique<QWidget>();
        m_owner->resize(800, 600);
        m_owner->show();
        m_window = std::make_unique<gui::TransferDialogWindow>(m_owner.get());
        InstallTransferWindow(m_window.get());
        Transfer = TransferState{};
        Transfer.ZmodemFamily = true;
        TransferWindowOpen("*DOWNLOAD");
    }
    void cleanup()
    {
        InstallTransferWindow(nullptr);
        m_window.reset();
        m_owner.reset();
        Transfer = TransferState{};
        m_desktop.reset();
    }

    void fieldsAndSliderFollowTheTransfer()
    {
        gui::TransferDialog* dialog = m_window->Dialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("File Transfer"));
        QVERIFY(!dialog->OkButton()->isVisible());
        TransferProgress(PROGRESS_RESET, 0);
        TransferProgressName("DOWNLOAD/pic.gif");
        TransferProgress(PROGRESS_SIZE, 2000);
        TransferProgress(PROGRESS_POSITION, 0);
        TransferProgress(PROGRESS_POSITION, 1500);
        QCOMPARE(dialog->Field(kFieldName)->text(), QStringLiteral("DOWNLOAD/pic.gif"));
        QCOMPARE(dialog->Field(kFieldSize)->text(), QStringLiteral("2000"));
        QCOMPARE(dialog->Field(kFieldTransmitted)->text(), QStringLiteral("1500 (500 bytes left) "));
        QCOMPARE(dialog->Slider()->value(), 37);
        QCOMPARE(dialog->Slider()->maximum(), 50);
        TransferMessage("\033eReceiving %s", "pic.gif");
        QCOMPARE(dialog->Field(kMessageLine0 + 1)->text(), QStringLiteral("Receiving pic.gif"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("20691"))->text(), QStringLiteral("Receiving pic.gif"));
    }

    void cancelAsksTheTransferToStop()
    {
        gui::TransferDialog* dialog = m_window->Dialog();
        dialog->CancelButton()->click();
        QCOMPARE(Transfer.State, TRANSFER_ABORT_REQUESTED);
        QVERIFY(!dialog->CancelButton()->isEnabled());
        QVERIFY_THROWS_EXCEPTION(TransferAbort, TransferPoll());
    }

    void escapeAsksTheTransferToStop()
    {
        QTest::keyClick(m_window->Dialog(), Qt::Key_Escape);
        QCOMPARE(Transfer.State, TRANSFER_ABORT_REQUESTED);
        QVERIFY(m_window->Dialog()->isVisible());
    }

    void okEndsTheClosingPhase()
    {
        QPointer<gui::TransferDialog> dialog = m_window->Dialog();
        bool okShown = false;
        QTimer::singleShot(50, [&] {
            okShown = dialog->OkButton()->isVisible() && !dialog->CancelButton()->isEnabled();
            dialog->OkButton()->click();
        });
        QElapsedTimer clock;
        clock.start();
        TransferWindowClose();
        QVERIFY(okShown);
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY(dialog.isNull());
        QCOMPARE(m_window->Dialog(), nullptr);
        QCOMPARE(m_desktop->Log.empty(), true);
    }

    void theTimerEndsTheClosingPhase()
    {
        QElapsedTimer clock;
        clock.start();
        m_window->Dialog()->WaitForEnd(100);
        QVERIFY(clock.elapsed() >= 90);
    }

    void closeEndsTheClosingPhaseOfAStoppedTransfer()
    {
        gui::TransferDialog* dialog = m_window->Dialog();
        Transfer.State = TRANSFER_ABORTING;
        QTimer::singleShot(50, [dialog] { dialog->close(); });
        QElapsedTimer clock;
        clock.start();
        dialog->WaitForEnd(10000);
        QVERIFY(clock.elapsed() < 5000);
        // Cancel in the closing phase of a normal end changes nothing.
        Transfer.State = 0;
        QTimer::singleShot(50, [dialog] {
            dialog->close();
            QTimer::singleShot(50, [dialog] { dialog->OkButton()->click(); });
        });
        dialog->WaitForEnd(10000);
        QCOMPARE(Transfer.State, 0);
    }

private:
    std::unique_ptr<ScriptedDesktop> m_desktop;
    std::unique_ptr<QWidget> m_owner;
    std::unique_ptr<gui::TransferDialogWindow> m_window;
};

} // namespace yax::test

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    yax::test::TransferDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TransferDialogTest.moc"
