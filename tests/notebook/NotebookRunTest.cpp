// Running the notebook as the user does: confirming, cancelling, the password prompt,
// the warning, help, and the modal entry points.
#include "tests/notebook/NotebookRunTest.h"

#include "app/Startup.h"
#include "gui/notebook/BoundDialogWindow.h"
#include "gui/notebook/QtBoundDialogHost.h"
#include "gui/notebook/QtDialogControls.h"
#include "options/binding/Bindings.h"
#include "options/binding/NotebookBinding.h"
#include "options/binding/NotebookPages.h"
#include "serial/Port.h"
#include "tests/notebook/ControlTable.h"
#include "tests/notebook/NotebookFixture.h"
#include "tests/serial/PtyPeer.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace yax::test {

namespace {

using Setup = std::function<void(Options&)>;

// Named edits applied to the global record before a notebook run; the data rows of
// okWithoutChangesKeepsEveryByte store an index into this table, and the function-local static is
// built once on first call.
const std::vector<std::pair<const char*, Setup>>& Setups()
{
    static const std::vector<std::pair<const char*, Setup>> setups = {
        {"defaults", [](Options&) {}},
        {"bit rate 14400", [](Options& o) { o.Baud = 14400; }},
        {"cell size 7 x 13", [](Options& o) { o.FontWidth = 7; o.FontHeight = 13; }},
        {"cell size 14 x 9", [](Options& o) { o.FontWidth = 14; o.FontHeight = 9; }},
        {"cell size 123 x 45", [](Options& o) { o.FontWidth = 123; o.FontHeight = 45; }},
        {"14400, odd cell, third states", [](Options& o) {
             o.Baud = 14400;
             o.FontWidth = 7;
             o.FontHeight = 13;
             o.Beep = 2;
             o.LedMode = 1;
             o.XmodemBlock1k = 1024;
             // Together these set several fields at once, including values not at their defaults,
             // so one run checks that all of them survive together.
             SetText(o.Macros[9], "^$=night");
         }},
        {"bytes after texts", [](Options& o) {
             // A record from another program may keep old bytes behind a text's NUL.
             std::memcpy(o.ModemInit, "ATZ\0AT&F", 8);
             // Macros[23] holds "x", a NUL, then "yz": writing the field back from its C string
             // alone would lose "yz", so a byte-for-byte comparison catches it.
             std::memcpy(o.Macros[23], "x\0yz", 4);
         }},
    };
    // Returned by reference, so the names given to QTest::addRow stay valid for the whole run.
    return setups;
}

// Every control of every page set away from its field's value.
void ChangeEverything(gui::NotebookDialog& notebook)
{
    // Pages are built only when first shown, so every page is turned to before its controls are
    // fetched; PageControls and Page of an unbuilt page are not used.
    for (int page : {20001, 20002, 20003, 20004, 20005, 20006, 20007, 20008, 20009, 20010, 20011})
        notebook.TurnTo(page);
    auto controls = [&](int page) { return notebook.PageControls(page); };
    // A nonzero state (checked or third state) becomes 0 and 0 becomes 1, so every box differs
    // from its field afterwards.
    for (const CheckRow& r : CheckRows())
        controls(r.Page)->SetCheckState(r.Id, controls(r.Page)->CheckState(r.Id) ? 0 : 1);
    // Selects the first button of the group that is not already selected and stops, which moves
    // the selection away from the field's value; a group whose only button is selected stays as it
    // is.
    for (const RadioGroupRow& r : RadioGroupRows())
        for (int id : r.Buttons)
            if (!controls(r.Page)->RadioSelected(id)) {
                controls(r.Page)->SelectRadio(id);
                break;
            }
    // Each entry gets its row's Typed text directly on the widget, without key events.
    for (const EntryRow& r : EntryRows())
        qobject_cast<QLineEdit*>(gui::FindControl(notebook.Page(r.Page), r.Id))->setText(r.Typed);
}

// Where a user clicks a check box or radio button: on its indicator (the widget may be
// wider than its clickable part).
QPoint Indicator(QWidget* button) { return QPoint(6, button->height() / 2); }

} // namespace

// The global record is reset before every test so values left by an earlier test or row never leak
// in; each test also gets a fresh desktop whose log starts empty.
void NotebookRunTest::init()
{
    OptionsReset(Opt);
    m_desktop = std::make_unique<ScriptedDesktop>();
}

void NotebookRunTest::cleanup() { m_desktop.reset(); }

// Each setup appears twice, once leaving only the start page built and once building every page,
// so seven setups give fourteen rows.
void NotebookRunTest::okWithoutChangesKeepsEveryByte_data()
{
    QTest::addColumn<int>("setup");
    QTest::addColumn<bool>("visitAll");
    for (int i = 0; i < static_cast<int>(Setups().size()); ++i) {
        QTest::addRow("%s, start page only", Setups()[i].first) << i << false;
        QTest::addRow("%s, every page", Setups()[i].first) << i << true;
    }
}

void NotebookRunTest::okWithoutChangesKeepsEveryByte()
{
    QFETCH(int, setup);
    QFETCH(bool, visitAll);
    Setups()[setup].second(Opt);
    // Copied before the dialog exists, so the comparison is against the record exactly as the
    // setup left it.
    Options before = Opt;
    // Start page 0: the page ids here run from 20001, so the notebook picks its own first page.
    gui::NotebookDialog notebook(nullptr, 0);
    if (visitAll)
        for (const NotebookPage& p : NotebookPageTable())
            notebook.TurnTo(p.Dialog);
    ConfirmGives(notebook, before);
}

void NotebookRunTest::anyBitRateIsTypedOnTheSerialPage()
{
    struct Case {
        int Before;
        const char* Typed;  // nullptr: the field is left alone
        int After;
    };
    // Worked example from the table: Opt.Baud 9600 with "10" typed ends as 9600, because a rate
    // below any list line's rate is not taken; an empty entry also keeps 9600.
    const Case cases[] = {
        {14400, nullptr, 14400},   // a rate the list lacks survives the page
        {14400, "1000000", 1000000},
        {9600, "250000", 250000},  // one the list lacks
        {9600, "10", 9600},        // below any line's rate: kept
        {9600, "", 9600},
    };
    for (const Case& c : cases) {
        Opt.Baud = c.Before;
        gui::NotebookDialog notebook(nullptr, 20001);
        auto* field = qobject_cast<QLineEdit*>(gui::FindControl(notebook.Page(20001), 20988));
        QVERIFY(field);
        QCOMPARE(field->text(), QString::number(c.Before));
        if (c.Typed) {
            // Cleared first so the typed digits replace the shown rate instead of being appended
            // to it.
            field->clear();
            QTest::keyClicks(field, c.Typed);
        }
        // Button 1 is OK and 2 is Cancel throughout these tests; End returns the button that ended
        // the run.
        QCOMPARE(End(notebook, 1), 1);
        QCOMPARE(Opt.Baud, c.After);
    }
}

// Port locks are kept in a temporary folder named by YAX_LOCKDIR, and two pseudo-terminal peers
// give two real lines to switch between.
void NotebookRunTest::portChosenSwitchesTheLineAtOk()
{
    TempDir locks;
    setenv("YAX_LOCKDIR", locks.Path().c_str(), 1);
    PtyPeer first, second;
    Startup.DeviceName = first.SlavePath();
    QCOMPARE(PortOpen(), 0);
    // Cancel runs first, so the line is still on the first peer when the OK run starts from it.
    for (bool ok : {false, true}) {
        gui::NotebookDialog notebook(nullptr, 20001);
        auto* ports = notebook.Page(20001)->findChild<QComboBox*>("portList");
        QVERIFY(ports && ports->isEditable());
        QCOMPARE(ports->currentText().toStdString(), first.SlavePath());
        ports->setEditText(QString::fromStdString(second.SlavePath()));
        End(notebook, ok ? 1 : 2);
        // Cancel leaves the line alone; OK moves it.
        QCOMPARE(Startup.DeviceName, ok ? second.SlavePath() : first.SlavePath());
    }
    QVERIFY(PortIsOpen());
    // Bytes written through the open port must arrive at the second peer, proving the line itself
    // moved and not only the stored device name.
    PortWrite("moved", 5);
    QCOMPARE(second.Receive(5), std::string("moved"));
    PortClose();
    // The device name and the environment variable are global, so they are put back for the tests
    // that follow.
    Startup.DeviceName.clear();
    unsetenv("YAX_LOCKDIR");
}

void NotebookRunTest::cancelDiscardsEveryPage_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Esc") << true;
}

void NotebookRunTest::cancelDiscardsEveryPage()
{
    QFETCH(bool, escape);
    Options before = Opt;
    gui::NotebookDialog notebook(nullptr, 0);
    notebook.show();
    ChangeEverything(notebook);
    if (escape)
        QTest::keyClick(&notebook, Qt::Key_Escape);
    else
        Press(&notebook, 2);
    QVERIFY(!notebook.isVisible());
    // A cancelled run finishes with 0 by either route.
    QCOMPARE(notebook.Finish(), 0);
    QVERIFY(!Confirmed);
    QVERIFY2(SameRecord(Opt, before), FirstDifference(Opt, before).c_str());
    // Cancelling shows no message box at all, not even the high-speed warning that OK can raise.
    QVERIFY(!m_desktop->Logged("box:"));
}

// Only the start page exists after construction; switching tabs by index builds just the page
// switched to.
void NotebookRunTest::pagesAreBuiltWhenFirstShown()
{
    gui::NotebookDialog notebook(nullptr, 20004);
    QCOMPARE(notebook.CurrentPage(), 20004);
    for (const NotebookPage& p : NotebookPageTable())
        QCOMPARE(notebook.Page(p.Dialog) != nullptr, p.Dialog == 20004);
    notebook.Tabs()->setCurrentIndex(NotebookPageIndex(20009));
    QVERIFY(notebook.Page(20009));
    QVERIFY(!notebook.Page(20001));
    // A page that was never shown keeps its values even though the controls of others
    // changed.
    notebook.PageControls(20004)->SelectRadio(20251);
    // Page 20001 was never built, so Opt.Baud keeps 2400 from the reset record while the radio
    // chosen on page 20004 sets Opt.Protocol to 1.
    QCOMPARE(End(notebook, 1), 1);
    QCOMPARE(Opt.Protocol, 1);
    QCOMPARE(Opt.Baud, 2400);
}

void NotebookRunTest::passwordGuardsSafetyAndMacros_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("answer"); // "<cancel>" closes the prompt
    QTest::addColumn<bool>("opens");
    for (int page : {20007, 20008}) {
        QTest::addRow("%d wrong", page) << page << "guess" << false;
        QTest::addRow("%d cancelled", page) << page << "<cancel>" << false;
        QTest::addRow("%d right", page) << page << "sesame" << true;
    }
}

void NotebookRunTest::passwordGuardsSafetyAndMacros()
{
    QFETCH(int, page);
    QFETCH(QString, answer);
    QFETCH(bool, opens);
    SetText(Opt.Password, "sesame");
    Opt.ConfirmExit = 1;
    SetText(Opt.Macros[4], "kept");
    // A queued nullopt makes the scripted prompt behave as cancelled.
    if (answer == "<cancel>")
        m_desktop->PromptAnswers.push_back(std::nullopt);
    else
        m_desktop->PromptAnswers.push_back(answer.toStdString());

    gui::NotebookDialog notebook(nullptr, 20001);
    notebook.TurnTo(page);
    // The single queued answer was used up, so exactly one prompt was shown on the first turn to
    // the page.
    QCOMPARE(m_desktop->PromptAnswers.size(), std::size_t{0});
    QCOMPARE(notebook.Page(page) != nullptr, opens);
    int pageIndex = NotebookPageIndex(page);
    QWidget* holder = notebook.Tabs()->widget(pageIndex);
    // A refused page leaves its tab's holder widget empty, so none of the guarded controls exist.
    QCOMPARE(holder->findChildren<QWidget*>().isEmpty(), !opens);

    // Turning away and back does not ask again in this run.
    notebook.TurnTo(20002);
    notebook.TurnTo(page);
    int prompts = 0;
    // rfind with position 0 tests only whether the line starts with "prompt-hidden:", counting
    // every prompt asked in the run.
    for (const std::string& line : m_desktop->Log)
        prompts += line.rfind("prompt-hidden:", 0) == 0;
    QCOMPARE(prompts, 1);

    // The other pages still work.
    notebook.PageControls(20002)->SetCheckState(20411, 1);
    // A guarded page's control is only touched when the page opened; otherwise it does not exist.
    if (opens && page == 20007)
        notebook.PageControls(page)->SetCheckState(20424, 0);
    if (opens && page == 20008)
        qobject_cast<QLineEdit*>(gui::FindControl(notebook.Page(page), 20944))->setText("new");
    QCOMPARE(End(notebook, 1), 1);
    QCOMPARE(Opt.LocalEcho, 1);
    // ConfirmExit starts at 1 and only an opened page 20007 with 20424 cleared turns it to 0.
    QCOMPARE(Opt.ConfirmExit, opens && page == 20007 ? 0 : 1);
    QCOMPARE(std::string(Opt.Macros[4]), std::string(opens && page == 20008 ? "new" : "kept"));
}

void NotebookRunTest::highSpeedWarning_data()
{
    QTest::addColumn<int>("rtsCts");
    QTest::addColumn<int>("warn");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("click"); // a bit rate typed, 0 for none
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("warned");
    // Rows show the rule: with RTS/CTS off and the warning on, 2400 gives no box and 4800 or more
    // gives one; the typed rate counts, not the stored one (9600 stored, 2400 typed, no box), and
    // a cancelled run warns of nothing.
    QTest::newRow("2400") << 0 << 1 << 2400 << 0 << true << false;
    QTest::newRow("4800") << 0 << 1 << 4800 << 0 << true << true;
    QTest::newRow("chosen 4800") << 0 << 1 << 2400 << 4800 << true << true;
    QTest::newRow("chosen 2400") << 0 << 1 << 9600 << 2400 << true << false;
    QTest::newRow("14400") << 0 << 1 << 14400 << 0 << true << true;
    QTest::newRow("RTS/CTS on") << 1 << 1 << 115200 << 0 << true << false;
    QTest::newRow("warning off") << 0 << 0 << 115200 << 0 << true << false;
    QTest::newRow("cancelled") << 0 << 1 << 115200 << 0 << false << false;
}

void NotebookRunTest::highSpeedWarning()
{
    QFETCH(int, rtsCts);
    QFETCH(int, warn);
    QFETCH(int, baud);
    QFETCH(int, click);
    QFETCH(bool, ok);
    QFETCH(bool, warned);
    Opt.RtsCts = rtsCts;
    Opt.WarnHighSpeed = warn;
    Opt.Baud = baud;
    gui::NotebookDialog notebook(nullptr, 20001);
    if (click)
        notebook.PageControls(20001)->SetEntryText(20988, std::to_string(click), 11);
    End(notebook, ok ? 1 : 2);
    std::vector<std::string> boxes;
    // Only message-box lines are kept, so prompts or help entries in the log do not disturb the
    // comparison.
    for (const std::string& line : m_desktop->Log)
        if (line.rfind("box:", 0) == 0)
            boxes.push_back(line);
    if (warned)
        QCOMPARE(boxes, std::vector<std::string>{std::string("box:Warning:YAX :") + kHighSpeedWarning});
    else
        QVERIFY(boxes.empty());
}

// The help button and F1 each log the panel of the page on top at that moment, giving 20004 then
// 20011, and the notebook stays open afterwards.
void NotebookRunTest::helpShowsThePanelOfThePageOnTop()
{
    gui::NotebookDialog notebook(nullptr, 20004);
    notebook.show();
    QTest::mouseClick(notebook.HelpButton(), Qt::LeftButton);
    notebook.TurnTo(20011);
    QTest::keyClick(&notebook, Qt::Key_F1);
    QCOMPARE(m_desktop->HelpPanels, (std::vector<int>{20004, 20011}));
    QVERIFY(notebook.isVisible());
    // Every page in the table must have its own HTML file in the help folder.
    for (const NotebookPage& p : NotebookPageTable())
        QVERIFY2(QFile::exists(QString(YAX_HELP_DIR "/%1.html").arg(p.Dialog)), qPrintable(QString::number(p.Dialog)));
    End(notebook, 2);
}

void NotebookRunTest::userClicksAndKeys()
{
    gui::NotebookDialog notebook(nullptr, 20002);
    notebook.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notebook));
    QWidget* terminal = notebook.Page(20002);
    // The three-state "Beep" box cycles through its states as it is clicked.
    auto* beep = qobject_cast<QCheckBox*>(gui::FindControl(terminal, 20445));
    // Clicked at the indicator point; the box goes from unchecked to the third state to checked,
    // and with it Checked Opt.Beep ends as 1.
    QTest::mouseClick(beep, Qt::LeftButton, {}, Indicator(beep));
    QCOMPARE(beep->checkState(), Qt::PartiallyChecked);
    QTest::mouseClick(beep, Qt::LeftButton, {}, Indicator(beep));
    QCOMPARE(beep->checkState(), Qt::Checked);
    // Radio buttons of a group exclude each other; other groups are not touched.
    auto* doorway = qobject_cast<QRadioButton*>(gui::FindControl(terminal, 20302));
    QTest::mouseClick(doorway, Qt::LeftButton, {}, Indicator(doorway));
    QVERIFY(doorway->isChecked());
    QVERIFY(!qobject_cast<QRadioButton*>(gui::FindControl(terminal, 20300))->isChecked());

    notebook.TurnTo(20001);
    QWidget* serial = notebook.Page(20001);
    QWidget* mark = gui::FindControl(serial, 20243);
    QTest::mouseClick(mark, Qt::LeftButton, {}, Indicator(mark));
    auto* rates = serial->findChild<QComboBox*>("rateList");
    // Choosing a line of the rate list copies its text into the rate entry 20988.
    rates->setCurrentIndex(rates->findText("57600"));
    QCOMPARE(qobject_cast<QLineEdit*>(gui::FindControl(serial, 20988))->text(), QString("57600"));
    // Clicking 20243 leaves radio 20228 checked; at OK that gives Parity 3 and DataBits 8.
    QVERIFY(qobject_cast<QRadioButton*>(gui::FindControl(serial, 20228))->isChecked());

    notebook.TurnTo(20003);
    auto* breakTime = qobject_cast<QLineEdit*>(gui::FindControl(notebook.Page(20003), 20902));
    // Selecting all makes the typed text replace the old value; " 300 ms" with its leading space
    // and unit still stores 300.
    breakTime->selectAll();
    QTest::keyClicks(breakTime, " 300 ms");
    QCOMPARE(End(notebook, 1), 1);
    QCOMPARE(Opt.Beep, 1);
    QCOMPARE(Opt.ScrollLockMode, 2);
    QCOMPARE(Opt.Baud, 57600);
    QCOMPARE(Opt.Parity, 3);
    QCOMPARE(Opt.DataBits, 8);
    QCOMPARE(Opt.BreakTime, 300);
}

// Both OK and Cancel are tried, each from a freshly reset record.
void NotebookRunTest::modalRunEndsWithOkOrCancel()
{
    for (int button : {1, 2}) {
        OptionsReset(Opt);
        int seenPage = 0;
        // A zero-delay timer fires from the modal event loop that RunSettingsNotebook starts, so
        // the notebook is then the active modal widget and can be driven.
        QTimer::singleShot(0, [&] {
            auto* notebook = qobject_cast<gui::NotebookDialog*>(QApplication::activeModalWidget());
            QVERIFY(notebook);
            seenPage = notebook->CurrentPage();
            notebook->PageControls(20011)->SelectRadio(20273);
            Press(notebook, button);
        });
        bool ok = gui::RunSettingsNotebook(nullptr, 20011);
        QCOMPARE(seenPage, 20011);
        QCOMPARE(ok, button == 1);
        // Radio 20273 sets TimerDisplay to 3 only when confirmed; after Cancel it stays 0.
        QCOMPARE(Opt.TimerDisplay, button == 1 ? 3 : 0);
    }
}

void NotebookRunTest::boundDialogRunsThroughTheHost()
{
    // A small bound dialog of its own, as the phone book's entry dialog will be.
    auto build = [] {
        // Controls are named by their numeric ids, which is how FindControl and Press reach them
        // by number.
        auto* content = new QWidget;
        auto* layout = new QHBoxLayout(content);
        auto* quick = new QCheckBox("Quick access");
        quick->setObjectName("20400");
        auto* name = new QLineEdit;
        name->setObjectName("20905");
        auto* ok = new QPushButton("OK");
        // Buttons named "1" and "2" act as OK and Cancel for Press.
        ok->setObjectName("1");
        auto* cancel = new QPushButton("Cancel");
        cancel->setObjectName("2");
        auto* dial = new QPushButton("Dial");
        dial->setObjectName("20101");
        for (QWidget* w : {static_cast<QWidget*>(quick), static_cast<QWidget*>(name), static_cast<QWidget*>(ok),
                           static_cast<QWidget*>(cancel), static_cast<QWidget*>(dial)})
            layout->addWidget(w);
        return content;
    };
    gui::QtBoundDialogHost host(nullptr);
    // The builder is registered under 20031, which becomes the dialog's object name checked below.
    host.Register(20031, build);
    InstallBoundDialogHost(&host);
    struct Case {
        int button;
        int result;
        bool stored;
    };
    // OK stores and returns 1, Cancel stores nothing and returns 0, and the extra button 20101
    // both stores and returns its own id.
    for (Case c : {Case{1, 1, true}, Case{2, 0, false}, Case{20101, 20101, true}}) {
        int32_t quick = 0;
        char name[20] = "Mailbox";
        // Bindings are cleared and rebuilt each pass, since they hold the addresses of this pass's
        // locals.
        BindReset();
        BindCheck(0, &quick);
        BindEntry(5, name, sizeof name);
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QString("20031"));
            auto* entry = qobject_cast<QLineEdit*>(gui::FindControl(dialog, 20905));
            QCOMPARE(entry->text(), QString("Mailbox"));
            // The trailing spaces typed here are gone from the stored text, which reads "Other
            // BBS".
            entry->setText("Other BBS  ");
            qobject_cast<QCheckBox*>(gui::FindControl(dialog, 20400))->setChecked(true);
            Press(dialog, c.button);
        });
        QCOMPARE(RunBoundDialog(20031), c.result);
        QCOMPARE(quick, c.stored ? 1 : 0);
        QCOMPARE(std::string(name), std::string(c.stored ? "Other BBS" : "Mailbox"));
    }
    // An id no builder was registered for gives 0.
    QCOMPARE(RunBoundDialog(20099), 0);
    // The host and bindings are removed so no later test reaches this host or pointers to locals
    // that no longer exist.
    InstallBoundDialogHost(nullptr);
    BindReset();
}

void NotebookRunTest::screenshotsOfEveryPage()
{
    QDir().mkpath(YAX_SCREENSHOT_DIR);
    for (const NotebookPage& p : NotebookPageTable()) {
        gui::NotebookDialog notebook(nullptr, p.Dialog);
        notebook.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notebook));
        QVERIFY(notebook.Page(p.Dialog));
        QImage shot = notebook.grab().toImage();
        QVERIFY(!shot.isNull());
        // The picture shows the page's controls: every bound control of the page is
        // there, shown (the one hidden control aside) and wholly inside the picture.
        std::vector<int> ids;
        for (const CheckRow& r : CheckRows())
            if (r.Page == p.Dialog)
                ids.push_back(r.Id);
        for (const RadioGroupRow& r : RadioGroupRows())
            if (r.Page == p.Dialog)
                ids.insert(ids.end(), r.Buttons.begin(), r.Buttons.end());
        for (const EntryRow& r : EntryRows())
            if (r.Page == p.Dialog)
                ids.push_back(r.Id);
        for (const ListRow& r : ListRows())
            if (r.Page == p.Dialog)
                ids.push_back(r.Id);
        // The picture rectangle is in logical pixels: a 1600 by 1200 image at device pixel ratio 2
        // gives 800 by 600, the same units mapTo uses.
        const QRect picture(QPoint(0, 0), shot.size() / shot.devicePixelRatio());
        for (int id : ids) {
            QWidget* control = gui::FindControl(notebook.Page(p.Dialog), id);
            QVERIFY2(control, qPrintable(QString("page %1 lacks control %2").arg(p.Dialog).arg(id)));
            // Control 20420 must exist but is the one page control not shown, so the visibility
            // and bounds checks skip it.
            if (id == 20420)
                continue;
            QVERIFY2(control->isVisibleTo(&notebook), qPrintable(QString::number(id)));
            const QRect at(control->mapTo(&notebook, QPoint(0, 0)), control->size());
            QVERIFY2(picture.contains(at), qPrintable(QString("control %1 outside the picture").arg(id)));
        }
        QString file = QString(YAX_SCREENSHOT_DIR "/notebook-%1.png").arg(p.Dialog);
        QVERIFY2(shot.save(file), qPrintable(file));
        // Each page's notebook is cancelled so the record stays unchanged for the next page.
        End(notebook, 2);
    }
}

} // namespace yax::test
