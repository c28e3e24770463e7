// The pages of the notebook: each holds exactly the controls of its table, with their
// kinds and labels, and every control carries its field into the control and back.
#include "tests/notebook/NotebookPagesTest.h"

#include "gui/notebook/CellSizes.h"
#include "options/binding/NotebookBinding.h"
#include "tests/notebook/ControlTable.h"
#include "tests/notebook/NotebookFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <set>

namespace yax::test {

namespace {

// Builds the set of control ids the tables assign to a page; a radio group contributes every
// button. Because it is a set, Baud's two rows count once. The font list is in no table, so it is
// added by hand for 20009.
std::set<int> ExpectedControls(int page)
{
    std::set<int> ids;
    for (const CheckRow& r : CheckRows())
        if (r.Page == page)
            ids.insert(r.Id);
    for (const RadioGroupRow& r : RadioGroupRows())
        if (r.Page == page)
            ids.insert(r.Buttons.begin(), r.Buttons.end());
    for (const EntryRow& r : EntryRows())
        if (r.Page == page)
            ids.insert(r.Id);
    for (const ListRow& r : ListRows())
        if (r.Page == page)
            ids.insert(r.Id);
    if (page == 20009)
        ids.insert(kFontList);
    return ids;
}

// Only descendant widgets whose object name parses as an integer in [20200, 21000) count. Names
// such as "rateList", the page ids 20001..20011 and the OK button's id 1 all fall outside that
// range.
std::set<int> ControlsOnPage(QWidget* page)
{
    std::set<int> ids;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        bool numbered = false;
        int id = w->objectName().toInt(&numbered);
        if (numbered && id >= 20200 && id < 21000)
            ids.insert(id);
    }
    return ids;
}

// The eleven page ids that the tests walk through.
const int kPages[] = {20001, 20002, 20010, 20005, 20004, 20003, 20008, 20007, 20006, 20009, 20011};

} // namespace

// Every test function, and every data row of a data-driven one, starts from default options and a
// fresh desktop. The desktop answers prompts and is destroyed in cleanup.
void NotebookPagesTest::init()
{
    OptionsReset(Opt);
    m_desktop = std::make_unique<ScriptedDesktop>();
}

void NotebookPagesTest::cleanup() { m_desktop.reset(); }

// A separate dialog is opened on each page. The page's object name must be its id, and set
// equality means no table control is missing and no unexpected numbered control is present.
void NotebookPagesTest::pagesHoldExactlyTheirControls()
{
    for (int page : kPages) {
        gui::NotebookDialog notebook(nullptr, page);
        QWidget* w = notebook.Page(page);
        QVERIFY2(w, qPrintable(QString::number(page)));
        QCOMPARE(w->objectName(), QString::number(page));
        QCOMPARE(ControlsOnPage(w), ExpectedControls(page));
    }
}

// The dialog opens with page 0 and then turns to every page before any control is looked up.
// qobject_cast yields null for a widget of another kind, so a wrong kind fails the same check as a
// missing control.
void NotebookPagesTest::controlsHaveTheirKinds()
{
    gui::NotebookDialog notebook(nullptr, 0);
    for (int page : kPages)
        notebook.TurnTo(page);
    auto find = [&](int page, int id) { return gui::FindControl(notebook.Page(page), id); };
    for (const CheckRow& r : CheckRows()) {
        auto* box = qobject_cast<QCheckBox*>(find(r.Page, r.Id));
        QVERIFY2(box, qPrintable(QString::number(r.Id)));
        QCOMPARE(box->isTristate(), r.ThreeState);
    }
    for (const RadioGroupRow& r : RadioGroupRows())
        for (int id : r.Buttons)
            QVERIFY2(qobject_cast<QRadioButton*>(find(r.Page, id)), qPrintable(QString::number(id)));
    for (const EntryRow& r : EntryRows())
        QVERIFY2(qobject_cast<QLineEdit*>(find(r.Page, r.Id)), qPrintable(QString::number(r.Id)));
    for (const ListRow& r : ListRows())
        QVERIFY(qobject_cast<QComboBox*>(find(r.Page, r.Id)));
    QVERIFY(qobject_cast<QComboBox*>(find(20009, kFontList)));
}

void NotebookPagesTest::pageDetails()
{
    // With the password cleared, turning to page 20007 later on needs no prompt answer from the
    // desktop.
    Opt.Password[0] = 0;
    gui::NotebookDialog notebook(nullptr, 20004);
    notebook.show();
    QWidget* transfer = notebook.Page(20004);
    QWidget* discard = gui::FindControl(transfer, 20420);
    // The discard box must stay hidden even after show(), yet still carry its label.
    QVERIFY(discard->isHidden());
    QCOMPARE(qobject_cast<QCheckBox*>(discard)->text(), QString("Always dis&card"));
    // "(old file)" stands indented under "Rename", before "Resume".
    QWidget* rename = gui::FindControl(transfer, 20291);
    QWidget* oldFile = gui::FindControl(transfer, 20452);
    QWidget* resume = gui::FindControl(transfer, 20292);
    // Positions are mapped into page coordinates, so controls with different parents can be
    // compared.
    QPoint renameAt = rename->mapTo(transfer, QPoint(0, 0));
    QPoint oldFileAt = oldFile->mapTo(transfer, QPoint(0, 0));
    QVERIFY(oldFileAt.x() > renameAt.x());
    QVERIFY(oldFileAt.y() > renameAt.y());
    QVERIFY(oldFileAt.y() < resume->mapTo(transfer, QPoint(0, 0)).y());

    notebook.TurnTo(20008);
    QStringList texts;
    for (QLabel* l : notebook.Page(20008)->findChildren<QLabel*>())
        texts << l->text();
    for (const char* t : {"[PF1] / [HELP]", "[PF2]", "[PF3]", "[PF4]", "F1", "F12", "Shift-F1", "Shift-F12"})
        QVERIFY2(texts.contains(t), t);

    notebook.TurnTo(20007);
    auto* password = qobject_cast<QLineEdit*>(gui::FindControl(notebook.Page(20007), 20913));
    QCOMPARE(password->echoMode(), QLineEdit::Password);

    // The bit rates offered, today's fast ones among them, and the emulation buttons
    // VT102, ANSI, TTY.
    notebook.TurnTo(20001);
    // The rate list is found by object name. Its line edit is the control 20988, so the Baud entry
    // rows type into the editable combo box.
    auto* rates = notebook.Page(20001)->findChild<QComboBox*>("rateList");
    QVERIFY(rates && rates->isEditable());
    QStringList offered;
    for (int j = 0; j < rates->count(); ++j)
        offered << rates->itemText(j);
    QCOMPARE(offered.join(' '), QString("300 1200 2400 4800 9600 19200 38400 57600 115200 230400 460800 921600 "
                                        "1000000 2000000 3000000"));
    QCOMPARE(rates->lineEdit(), gui::FindControl(notebook.Page(20001), 20988));
    notebook.TurnTo(20005);
    // Lets the layout settle before button positions are read.
    QApplication::processEvents();
    QWidget* emulation = notebook.Page(20005);
    int vt = gui::FindControl(emulation, 20232)->mapTo(emulation, QPoint(0, 0)).y();
    int ansi = gui::FindControl(emulation, 20231)->mapTo(emulation, QPoint(0, 0)).y();
    int tty = gui::FindControl(emulation, 20233)->mapTo(emulation, QPoint(0, 0)).y();
    QVERIFY(vt < ansi && ansi < tty);
    End(notebook, 2);
}

// Tab texts and tool tips are checked by index 0..10. Opening with page 0 must land on 20001.
void NotebookPagesTest::tabsInOrderWithTheirTitles()
{
    gui::NotebookDialog notebook(nullptr, 0);
    QCOMPARE(notebook.windowTitle(), QString("Options Setting"));
    QCOMPARE(notebook.objectName(), QString("20000"));
    const char* tabs[] = {"Serial...", "Terminal...", "Capture...", "Emulation...", "Transfer...", "Modem...",
                          "Macros...", "Safety...", "Path...", "Window...", "Timing..."};
    const char* titles[] = {"Set Serial Parameters", "Terminal", "Capture", "Emulation", "Transfer", "Modem",
                            "Define Function Keys", "Safety", "Pathnames", "Window", "Phone Units"};
    QCOMPARE(notebook.Tabs()->count(), 11);
    for (int i = 0; i < 11; ++i) {
        QCOMPARE(notebook.Tabs()->tabText(i), QString(tabs[i]));
        QCOMPARE(notebook.Tabs()->tabToolTip(i), QString(titles[i]));
    }
    QCOMPARE(notebook.CurrentPage(), 20001);
}

// Each check row yields two cases: from Off, shown unticked (0), set to 1, giving On; and the
// reverse. Three-state rows add the cases 0 to 2, which stores "2", and 2 to 1, which gives On
// again.
void NotebookPagesTest::checkBoxRoundTrip_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("after");
    for (const CheckRow& r : CheckRows()) {
        QTest::addRow("%d on", r.Id) << r.Page << r.Id << r.Field << r.Off << 0 << 1 << r.On;
        QTest::addRow("%d off", r.Id) << r.Page << r.Id << r.Field << r.On << 1 << 0 << r.Off;
        if (r.ThreeState) {
            QTest::addRow("%d third", r.Id) << r.Page << r.Id << r.Field << r.Off << 0 << 2 << "2";
            QTest::addRow("%d from third", r.Id) << r.Page << r.Id << r.Field << "2" << 2 << 1 << r.On;
        }
    }
    // Any non-zero logfile state shows ticked and comes back as 2.
    QTest::addRow("20405 state 1") << 20010 << 20405 << "LogState" << "1" << 1 << 1 << "2";
}

// ExpectChange writes Opt before the dialog exists, so the control shows the before value.
// ConfirmGives then compares the whole record, so a change to any other field also fails the test.
void NotebookPagesTest::checkBoxRoundTrip()
{
    QFETCH(int, page);
    QFETCH(int, id);
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(int, shown);
    QFETCH(int, set);
    QFETCH(QString, after);
    Options expected = ExpectChange(field, before, after);

    gui::NotebookDialog notebook(nullptr, page);
    gui::QtDialogControls* controls = notebook.PageControls(page);
    QVERIFY(controls);
    QCOMPARE(controls->CheckState(id), shown);
    controls->SetCheckState(id, set);
    ConfirmGives(notebook, expected);
}

// For Parity's button i = 4, the other button is (4 + 1) % 5 = 0. The case therefore starts with
// "0", expects 20240 selected, clicks 20244, and expects "4" after OK.
void NotebookPagesTest::radioRoundTrip_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("click");
    QTest::addColumn<QString>("after");
    for (const RadioGroupRow& r : RadioGroupRows()) {
        std::size_t n = r.Buttons.size();
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t other = (i + 1) % n;
            QTest::addRow("%d", r.Buttons[i]) << r.Page << r.Field << r.Values[other] << r.Buttons[other]
                                              << r.Buttons[i] << r.Values[i];
        }
    }
}

void NotebookPagesTest::radioRoundTrip()
{
    QFETCH(int, page);
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(int, shown);
    QFETCH(int, click);
    QFETCH(QString, after);
    Options expected = ExpectChange(field, before, after);

    gui::NotebookDialog notebook(nullptr, page);
    gui::QtDialogControls* controls = notebook.PageControls(page);
    // Before the click only the start button is selected; after it, the start button must be
    // deselected.
    QVERIFY(controls->RadioSelected(shown));
    QVERIFY(!controls->RadioSelected(click));
    controls->SelectRadio(click);
    QVERIFY(!controls->RadioSelected(shown));
    ConfirmGives(notebook, expected);
}

void NotebookPagesTest::entryRoundTrip_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    for (const EntryRow& r : EntryRows())
        QTest::addRow("%d", r.Id) << r.Page << r.Id << r.Field << r.Before << r.Shown << r.Typed << r.After;
}

// The entry is cleared and filled with key clicks rather than setText, so its length limit acts as
// it would on typing. A prompt answer is queued only when Opt.Password is non-empty once
// ExpectChange has run.
void NotebookPagesTest::entryRoundTrip()
{
    QFETCH(int, page);
    QFETCH(int, id);
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    Options expected = ExpectChange(field, before, after);

    // The Safety page with a password asks for it first.
    if (Opt.Password[0])
        m_desktop->PromptAnswers.push_back(std::string(Opt.Password));
    gui::NotebookDialog notebook(nullptr, page);
    auto* entry = qobject_cast<QLineEdit*>(gui::FindControl(notebook.Page(page), id));
    QVERIFY(entry);
    QCOMPARE(entry->text(), shown);
    entry->clear();
    QTest::keyClicks(entry, typed);
    ConfirmGives(notebook, expected);
}

// UnitLength[0] accepts 4 characters, so typing "123456" keeps "1234". After OK, that value is
// stored, and CostPerUnit stays at the default "23".
void NotebookPagesTest::entriesTakeNoMoreThanTheirField()
{
    gui::NotebookDialog notebook(nullptr, 20011);
    auto* zoneA = qobject_cast<QLineEdit*>(gui::FindControl(notebook.Page(20011), 20970));
    QCOMPARE(zoneA->maxLength(), 4);
    zoneA->clear();
    QTest::keyClicks(zoneA, "123456");
    QCOMPARE(zoneA->text(), QString("1234"));
    notebook.TurnTo(20008);
    QCOMPARE(qobject_cast<QLineEdit*>(gui::FindControl(notebook.Page(20008), 20963))->maxLength(), 127);
    QCOMPARE(End(notebook, 1), 1);
    QCOMPARE(Field(Opt, "UnitLength[0]"), std::string("1234"));
    QCOMPARE(Field(Opt, "CostPerUnit"), std::string("23"));
}

// The dialog opens on 20008 and then turns to 20006, so both pages holding these texts are built
// before OK. The record must come back byte for byte, including Macros[20] filled with 127 'x'.
void NotebookPagesTest::textsKeepEveryByte()
{
    // Bytes above 127 (a code page's letters) and a long macro survive an unchanged OK.
    SetText(Opt.Macros[7], "Gr\xfc\xdf" "e \x84\x94\x81 ^M");
    std::memset(Opt.Macros[20], 'x', 127);
    SetText(Opt.DownloadPath, "/home/j\xf6rg/in");
    Options before = Opt;
    gui::NotebookDialog notebook(nullptr, 20008);
    notebook.TurnTo(20006);
    ConfirmGives(notebook, before);
}

void NotebookPagesTest::listRoundTrip_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("items");
    for (const ListRow& r : ListRows())
        QTest::addRow("%d", r.Id) << r.Id << r.Field << r.Items;
}

// The list must show the ColorName texts in order with entry 3 selected. Choosing the last entry
// must store Items − 1.
void NotebookPagesTest::listRoundTrip()
{
    QFETCH(int, id);
    QFETCH(QString, field);
    QFETCH(int, items);
    Options expected = ExpectChange(field, "3", QString::number(items - 1));

    gui::NotebookDialog notebook(nullptr, 20009);
    auto* list = qobject_cast<QComboBox*>(gui::FindControl(notebook.Page(20009), id));
    QCOMPARE(list->count(), items);
    for (int i = 0; i < items; ++i)
        QCOMPARE(list->itemText(i), QString(ColorName(i)));
    QCOMPARE(list->currentIndex(), 3);
    list->setCurrentIndex(items - 1);
    ConfirmGives(notebook, expected);
}

// Background 12 lies beyond the background list's 8 entries, so nothing is selected (-1), and OK
// leaves 12 untouched.
void NotebookPagesTest::colourWithoutAListLineIsKept()
{
    Opt.ColorBackground = 12; // a bright background the list does not offer
    Options before = Opt;
    gui::NotebookDialog notebook(nullptr, 20009);
    auto* list = qobject_cast<QComboBox*>(gui::FindControl(notebook.Page(20009), 20702));
    QCOMPARE(list->currentIndex(), -1);
    ConfirmGives(notebook, before);
}

// There is one entry per CellSizes() pair, each the first 7 characters of FontSizeText with an
// empty third argument. Choosing "10 X 20" stores width 10 and height 20.
void NotebookPagesTest::fontListOffersTheRenderableSizes()
{
    gui::NotebookDialog notebook(nullptr, 20009);
    auto* list = qobject_cast<QComboBox*>(gui::FindControl(notebook.Page(20009), kFontList));
    const auto& sizes = gui::CellSizes();
    QCOMPARE(list->count(), static_cast<int>(sizes.size()));
    for (int i = 0; i < list->count(); ++i)
        QCOMPARE(list->itemText(i).toStdString(),
                 FontSizeText(sizes[i].Width, sizes[i].Height, "").substr(0, 7));
    // The default 8 x 16 is listed with a blank before the 8, and selected; no name of a
    // font of another system follows.
    QCOMPARE(list->currentText(), QString(" 8 X 16"));

    int other = list->findText("10 X 20");
    QVERIFY(other >= 0);
    list->setCurrentIndex(other);
    QCOMPARE(End(notebook, 1), 1);
    QCOMPARE(Opt.FontWidth, 10);
    QCOMPARE(Opt.FontHeight, 20);
}

// Size and OK-button position are taken on the first exposed page and must match on every other
// page. Hidden widgets, group boxes and a combo box's inner children are skipped. A control's
// needed room is its minimumSizeHint when valid, and otherwise its sizeHint.
void NotebookPagesTest::oneSizeForEveryPageNothingClipped()
{
    Opt.Password[0] = 0;
    gui::NotebookDialog notebook(nullptr, 20001);
    notebook.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notebook));
    const QSize size = notebook.size();
    QWidget* ok = gui::FindControl(&notebook, 1);
    const QPoint okAt = ok->mapTo(&notebook, QPoint(0, 0));
    for (int page : kPages) {
        notebook.TurnTo(page);
        QApplication::processEvents();
        QCOMPARE(notebook.size(), size);
        QCOMPARE(ok->mapTo(&notebook, QPoint(0, 0)), okAt);
        QWidget* w = notebook.Page(page);
        // Every control gets at least the room it asks for, and lies inside its page.
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w) || qobject_cast<QGroupBox*>(c) || c->parentWidget() == nullptr ||
                qobject_cast<QComboBox*>(c->parentWidget()))
                continue;
            const QSize wanted = c->minimumSizeHint().isValid() ? c->minimumSizeHint() : c->sizeHint();
            const QString what = QString("page %1 control %2 (%3)").arg(page).arg(c->objectName(),
                                                                        c->metaObject()->className());
            QVERIFY2(c->width() >= wanted.width() && c->height() >= wanted.height(), qPrintable(what));
            QVERIFY2(w->rect().contains(QRect(c->mapTo(w, QPoint(0, 0)), c->size())), qPrintable(what));
        }
        // The colour lists show their longest names whole.
        if (page == 20009)
            for (int id : {20702, 20703, 20704, 20705}) {
                auto* list = qobject_cast<QComboBox*>(gui::FindControl(w, id));
                QVERIFY(list->width() >= list->sizeHint().width());
            }
    }
    End(notebook, 2);
}

// 15x8 is not among CellSizes(), so no entry is selected, and OK must leave both the width and the
// height unchanged.
void NotebookPagesTest::fontSizeNotListedIsKept()
{
    Opt.FontWidth = 15;
    Opt.FontHeight = 8; // far too wide for its height to render well
    Options before = Opt;
    gui::NotebookDialog notebook(nullptr, 20009);
    auto* list = qobject_cast<QComboBox*>(gui::FindControl(notebook.Page(20009), kFontList));
    QCOMPARE(list->currentIndex(), -1);
    ConfirmGives(notebook, before);
}

} // namespace yax::test
