// Tests of the dialogue through the Qt desktop: the choice dialog with its buttons, the
// prompt (initial text, 80-character limit, hidden echo, OK and Cancel), message boxes
// and questions with their titles, the unattended mode that shows nothing, the status
// popup's focus rule and its replacement, and the file dialogs with patterns.
#include "GuiTestSupport.h"

#include "app/Dialogs.h"
#include "app/Startup.h"
#include "gui/FileDialogs.h"
#include "gui/StatusPopup.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

using namespace yax;
using yax::test::ClickWhenModal;
using yax::test::DesktopFixture;
using yax::test::WhenModal;

namespace {

// Records every dialog that is shown and closes it, so that a dialog that should not
// appear is noticed instead of blocking the test.
class DialogWatch : public QObject {
public:
    DialogWatch() { qApp->installEventFilter(this); }
    ~DialogWatch() override { qApp->removeEventFilter(this); }
    QStringList Shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched)) {
                Shown << dialog->metaObject()->className();
                QTimer::singleShot(0, dialog, &QDialog::reject);
            }
        }
        return false;
    }
};

void Touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Types a name into the file dialog's entry and presses Enter, as a user does.
void TypeAndEnter(QFileDialog* dialog, const QString& name)
{
    QVERIFY(dialog);
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(edit);
    edit->clear();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { Startup.Unattended = false; }

    void choiceReturnsTheButtonPressed_data()
    {
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("c");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("buttons");
        QTest::newRow("first of three") << "Skip" << "Abort" << "20190" << 0 << 3;
        QTest::newRow("second of three") << "Skip" << "Abort" << "20191" << 1 << 3;
        QTest::newRow("third of three") << "Skip" << "Abort" << "20192" << 2 << 3;
        QTest::newRow("third with second hidden") << "" << "Abort" << "20192" << 2 << 2;
        QTest::newRow("only one") << "" << "" << "20190" << 0 << 1;
    }
    void choiceReturnsTheButtonPressed()
    {
        QFETCH(QString, b);
        QFETCH(QString, c);
        QFETCH(QString, press);
        QFETCH(int, result);
        QFETCH(int, buttons);
        DesktopFixture f;
        int shownButtons = -1;
        QString text, title;
        WhenModal([&](QWidget* modal) {
            QCOMPARE(modal->objectName(), QString("20036"));
            title = modal->windowTitle();
            text = modal->findChild<QLabel*>("20680")->text();
            shownButtons = static_cast<int>(modal->findChildren<QPushButton*>().size());
            modal->findChild<QPushButton*>(press)->click();
        });
        QCOMPARE(f.Desktop.AskChoice("YAX ", "File exists", "Overwrite", b.toStdString(), c.toStdString()),
                 result);
        QCOMPARE(title, QString("YAX "));
        QCOMPARE(text, QString("File exists"));
        QCOMPARE(shownButtons, buttons);
    }

    void choiceClosedOtherwiseIsNoChoice()
    {
        DesktopFixture f;
        WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        QCOMPARE(f.Desktop.AskChoice("YAX ", "?", "A", "B", "C"), -1);
        // Through the core the answer is no label at all.
        WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        QVERIFY(!yax::AskChoice("?", "A", "B", "C").has_value());
    }

    void promptAnswers_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("answer");
        QTest::newRow("ok keeps the initial text") << "ATZ" << "" << "1" << true << "ATZ";
        QTest::newRow("typed after the initial text") << "12:" << "30:00" << "1" << true << "12:30:00";
        QTest::newRow("cancel") << "ATZ" << "x" << "2" << false << "";
        QTest::newRow("typing stops at 80") << "" << QString(100, 'a') << "1" << true << QString(80, 'a');
    }
    void promptAnswers()
    {
        QFETCH(QString, initial);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(bool, answered);
        QFETCH(QString, answer);
        DesktopFixture f;
        QString dialogId;
        WhenModal([&](QWidget* modal) {
            dialogId = modal->objectName();
            auto* entry = modal->findChild<QLineEdit*>("20941");
            QVERIFY(entry);
            QCOMPARE(entry->text(), initial);
            entry->end(false);
            QTest::keyClicks(entry, typed);
            modal->findChild<QPushButton*>(button)->click();
        });
        auto got = f.Desktop.Prompt("Timer= ? (hh:mm:ss)", initial.toStdString(), false);
        QCOMPARE(dialogId, QString("20040"));
        QCOMPARE(got.has_value(), answered);
        if (answered)
            QCOMPARE(QString::fromStdString(*got), answer);
    }

    void hiddenPromptDoesNotShowTheText()
    {
        DesktopFixture f;
        QString dialogId, label;
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        WhenModal([&](QWidget* modal) {
            dialogId = modal->objectName();
            label = modal->findChild<QLabel*>("20680")->text();
            auto* entry = modal->findChild<QLineEdit*>("20941");
            echo = entry->echoMode();
            QTest::keyClicks(entry, "secret");
            QTest::keyClick(entry, Qt::Key_Return);
        });
        auto got = f.Desktop.Prompt("Enter password", "", true);
        QCOMPARE(dialogId, QString("20039"));
        QCOMPARE(label, QString("Enter password"));
        QCOMPARE(echo, QLineEdit::Password);
        QCOMPARE(got.value_or(""), std::string("secret"));
    }

    void boxesCarryTheirTitleAndAnswer()
    {
        DesktopFixture f;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        yax::MsgError("can't open /dev/ttyS7");
        QCOMPARE(title, QString("YAX "));
        QCOMPARE(text, QString("can't open /dev/ttyS7"));
        QCOMPARE(icon, QMessageBox::Critical);

        for (bool yes : {true, false}) {
            WhenModal([&, yes](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                title = box->windowTitle();
                box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            QCOMPARE(yax::AskYesNo("End Program", "Are you sure?"), yes);
            QCOMPARE(title, QString("End Program"));
        }
    }

    void unattendedShowsNothingAndSaysYes()
    {
        DesktopFixture f;
        Startup.Unattended = true;
        DialogWatch watch;
        yax::MsgError("an error");
        yax::MsgWarn("a warning");
        yax::MsgInfo("a note");
        QVERIFY(yax::AskYesNo(nullptr, "Really?"));
        QCOMPARE(yax::AskChoice("Which?", "First", "Second", "").value_or(""), std::string("First"));
        QCOMPARE(watch.Shown, QStringList());
        Startup.Unattended = false;
    }

    void secondPopupReplacesTheFirst()
    {
        DesktopFixture f;
        QVERIFY(f.Active());
        yax::StatusPopup("Start logging", 0);
        yax::StatusPopup("Logging suspended", 0);
        auto popups = f.Window->findChildren<gui::StatusPopup*>();
        QCOMPARE(popups.size(), 1);
        QCOMPARE(popups[0]->objectName(), QString("20035"));
        QCOMPARE(popups[0]->Text(), QString("Logging suspended"));
        QVERIFY(popups[0]->isVisible());
        // The focus stays where it was.
        QCOMPARE(QApplication::focusWidget(), f.Window->Client());
    }

    void popupGoesAwayByItself()
    {
        DesktopFixture f;
        QVERIFY(f.Active());
        f.Desktop.StatusPopup("Capture cleared", 50);
        QCOMPARE(f.Window->findChildren<gui::StatusPopup*>().size(), 1);
        QTRY_COMPARE(f.Window->findChildren<gui::StatusPopup*>().size(), 0);
    }

    void noPopupWhileAnotherWindowIsActive()
    {
        DesktopFixture f;
        QVERIFY(f.Active());
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        f.Desktop.StatusPopup("Script stopped", 2500);
        QCOMPARE(f.Window->findChildren<gui::StatusPopup*>().size(), 0);
    }

    void dialogStartSplitsIntoFolderPatternAndName_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("file");
        QTest::newRow("every file") << "/srv/up/*" << "/srv/up" << "" << "";
        QTest::newRow("pattern") << "/srv/up/*.zip" << "/srv/up" << "*.zip" << "";
        QTest::newRow("name") << "/srv/up/notes.txt" << "/srv/up" << "" << "notes.txt";
        QTest::newRow("folder") << "/srv/up/" << "/srv/up" << "" << "";
        QTest::newRow("question mark") << "/srv/up/a?.log" << "/srv/up" << "a?.log" << "";
    }
    void dialogStartSplitsIntoFolderPatternAndName()
    {
        QFETCH(QString, start);
        QFETCH(QString, dir);
        QFETCH(QString, filter);
        QFETCH(QString, file);
        gui::DialogStart s = gui::SplitDialogStart(start);
        QCOMPARE(s.Directory, dir);
        QCOMPARE(s.Filter, filter);
        QCOMPARE(s.File, file);
    }

    void openDialogReturnsTheChosenFile()
    {
        QTemporaryDir dir;
        Touch(dir.filePath("a.zip"));
        Touch(dir.filePath("c.txt"));
        DesktopFixture f;
        QString shownDir;
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            shownDir = dialog->directory().absolutePath();
            TypeAndEnter(dialog, "c.txt");
        });
        auto got = f.Desktop.FileDialog("Select Script File", (dir.path() + "/*").toStdString(), false);
        QCOMPARE(shownDir, dir.path());
        QCOMPARE(QString::fromStdString(got.value_or("")), dir.filePath("c.txt"));

        WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        QVERIFY(!f.Desktop.FileDialog("Select Script File", dir.path().toStdString() + "/*", false));
    }

    void typedPatternChoosesEveryMatchingFile()
    {
        QTemporaryDir dir;
        for (const char* name : {"a.zip", "b.zip", "c.txt"})
            Touch(dir.filePath(name));
        DesktopFixture f;
        WhenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            TypeAndEnter(dialog, "*.zip");
        });
        auto got = f.Desktop.FileMultiDialog("Select Upload File(s)", (dir.path() + "/*").toStdString());
        QVERIFY(got.has_value());
        QCOMPARE(*got, (std::vector<std::string>{dir.filePath("a.zip").toStdString(),
                                                 dir.filePath("b.zip").toStdString()}));
    }

    void typedNameInTheMultipleFormIsOneFile()
    {
        QTemporaryDir dir;
        for (const char* name : {"a.zip", "c.txt"})
            Touch(dir.filePath(name));
        DesktopFixture f;
        WhenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            TypeAndEnter(dialog, "c.txt");
        });
        auto got = f.Desktop.FileMultiDialog("Select Upload File(s)", (dir.path() + "/*").toStdString());
        QCOMPARE(got.value_or(std::vector<std::string>{}),
                 std::vector<std::string>{dir.filePath("c.txt").toStdString()});
    }

    void patternMatchingNothingKeepsTheDialogOpen()
    {
        QTemporaryDir dir;
        Touch(dir.filePath("c.txt"));
        DesktopFixture f;
        bool stillOpen = false;
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            TypeAndEnter(dialog, "*.zip");
            stillOpen = dialog->isVisible();
            dialog->reject();
        });
        QVERIFY(!f.Desktop.FileMultiDialog("Select Upload File(s)", (dir.path() + "/*").toStdString()));
        QVERIFY(stillOpen);
    }
};

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
