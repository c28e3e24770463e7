// Tests of the main window: the menu bar built from the menu table (pull-downs, items,
// mnemonics, key texts and separators in order), the accelerator keys in both cases of
// each letter, items of commands the program does not perform, and the close button
// asking the exit command.
#include "gui/MainWindow.h"
#include "gui/MenuBuilder.h"
#include "resources/MenuTable.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include <set>

using yax::gui::MainWindow;

namespace {

// The menu as lines: "text" for an item, "-" for a separator, "> text" for a cascade
// followed by its items indented by two blanks.
QStringList Lines(const QMenu* menu, const QString& indent = {})
{
    QStringList lines;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            lines << indent + "-";
        else if (a->menu()) {
            lines << indent + "> " + a->text();
            lines << Lines(a->menu(), indent + "  ");
        } else
            lines << indent + a->text();
    }
    return lines;
}

QStringList Lines(std::span<const yax::MenuEntry> entries, const QString& indent = {})
{
    QStringList lines;
    for (const yax::MenuEntry& e : entries) {
        if (e.Kind == yax::MenuEntryKind::Separator)
            lines << indent + "-";
        else if (e.Kind == yax::MenuEntryKind::Cascade) {
            lines << indent + "> " + yax::gui::QtMenuText(e.Text);
            lines << Lines(e.Items, indent + "  ");
        } else
            lines << indent + yax::gui::QtMenuText(e.Text);
    }
    return lines;
}

QList<QMenu*> Pulldowns(MainWindow& w)
{
    QList<QMenu*> menus;
    for (QAction* a : w.menuBar()->actions())
        if (a->menu())
            menus << a->menu();
    return menus;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void menuTextsInQtForm_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("qt");
        QTest::newRow("mnemonic") << "~Modem" << "&Modem";
        QTest::newRow("inner mnemonic") << "Lo~gfile" << "Lo&gfile";
        QTest::newRow("none") << "Initialize" << "Initialize";
        QTest::newRow("key text") << "~Redial\tAlt+R" << "&Redial\tAlt+R";
        QTest::newRow("ampersand") << "Save & ~Go" << "Save && &Go";
    }
    void menuTextsInQtForm()
    {
        QFETCH(QString, table);
        QFETCH(QString, qt);
        QCOMPARE(yax::gui::QtMenuText(table.toUtf8().constData()), qt);
    }

    void pulldownsInOrder()
    {
        MainWindow w([](int) { return true; });
        QStringList titles, ids;
        for (QMenu* m : Pulldowns(w)) {
            titles << m->title();
            ids << m->objectName();
        }
        QCOMPARE(titles, QStringList({"&Modem", "Lo&gfile", "C&apture", "Clip&text", "Trans&fer", "M&isc",
                                      "&Options", "Help"}));
        QCOMPARE(ids, QStringList({"7060", "7020", "7010", "7030", "7040", "7070", "7050", "7080"}));
    }

    void itemsAndSeparatorsFollowTheTable()
    {
        MainWindow w([](int) { return true; });
        QList<QMenu*> menus = Pulldowns(w);
        auto table = yax::MenuBarTable();
        QCOMPARE(menus.size(), static_cast<qsizetype>(table.size()));
        for (std::size_t i = 0; i < table.size(); ++i)
            QCOMPARE(Lines(menus[static_cast<qsizetype>(i)]), Lines(table[i].Items));
    }

    void itemsCarryTheirCommands_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("text");
        QTest::newRow("redial") << 8148 << "7060" << "&Redial\tAlt+R";
        QTest::newRow("initialize") << 8152 << "7060" << "Initialize";
        QTest::newRow("send no CRs") << 8132 << "7030" << "Send (no CR's)\tAlt+Ins";
        QTest::newRow("upload") << 8077 << "7040" << "&Upload...\tPgUp";
        QTest::newRow("shell") << 8093 << "7070" << "&Shell\tAlt /";
        QTest::newRow("jump serial") << 8101 << "7055" << "Serial...";
        QTest::newRow("product info") << 8124 << "7080" << "&Product Information...";
    }
    void itemsCarryTheirCommands()
    {
        QFETCH(int, id);
        QFETCH(QString, menu);
        QFETCH(QString, text);
        MainWindow w([](int) { return true; });
        QAction* a = w.Action(id);
        QVERIFY(a);
        QCOMPARE(a->text(), text);
        QCOMPARE(a->data().toInt(), id);
        auto* parent = qobject_cast<QMenu*>(a->parent());
        QVERIFY(parent);
        QCOMPARE(parent->objectName(), menu);
        // The key text is only shown: PgUp and the other keys are not bound by the item.
        QVERIFY(a->shortcut().isEmpty());
    }

    void triggeringAnItemReportsItsCommand()
    {
        MainWindow w([](int) { return true; });
        QSignalSpy spy(&w, &MainWindow::CommandTriggered);
        w.Action(8151)->trigger();
        w.Action(8109)->trigger();
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy[0][0].toInt(), 8151);
        QCOMPARE(spy[1][0].toInt(), 8109);
    }

    void acceleratorKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("cmd");
        const int alt = Qt::AltModifier, altShift = Qt::AltModifier | Qt::ShiftModifier;
        QTest::newRow("Alt+b") << int(Qt::Key_B) << alt << 8092;
        QTest::newRow("Alt+B") << int(Qt::Key_B) << altShift << 8092;
        QTest::newRow("Alt+d") << int(Qt::Key_D) << alt << 8140;
        QTest::newRow("Alt+D") << int(Qt::Key_D) << altShift << 8140;
        QTest::newRow("Alt+l") << int(Qt::Key_L) << alt << 8016;
        QTest::newRow("Alt+L") << int(Qt::Key_L) << altShift << 8016;
        QTest::newRow("Alt+x") << int(Qt::Key_X) << alt << 8198;
        QTest::newRow("Alt+X") << int(Qt::Key_X) << altShift << 8198;
        QTest::newRow("Alt+u") << int(Qt::Key_U) << alt << 8094;
        QTest::newRow("Alt+/") << int(Qt::Key_Slash) << alt << 8093;
        QTest::newRow("Alt+#") << int(Qt::Key_NumberSign) << alt << 8151;
        QTest::newRow("Alt+-") << int(Qt::Key_Minus) << alt << 8047;
        QTest::newRow("Alt++") << int(Qt::Key_Plus) << alt << 8044;
        QTest::newRow("Alt+*") << int(Qt::Key_Asterisk) << alt << 8135;
        QTest::newRow("Shift+Ins") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << 8131;
        QTest::newRow("Alt+Ins") << int(Qt::Key_Insert) << alt << 8132;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << 8049;
        QTest::newRow("Ctrl+Shift+F10") << int(Qt::Key_F10) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                        << 8031;
    }
    void acceleratorKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, cmd);
        MainWindow w([](int) { return true; });
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Client()->setFocus();
        QSignalSpy spy(&w, &MainWindow::CommandTriggered);
        QTest::keyClick(w.Client(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toInt(), cmd);
    }

    void everyAcceleratorHasAShortcut()
    {
        MainWindow w([](int) { return true; });
        std::set<QString> keys;
        for (QShortcut* s : w.Shortcuts()) {
            QVERIFY(!s->key().isEmpty());
            keys.insert(s->key().toString());
        }
        // The table's keys and the desktop's help key F1.
        QCOMPARE(keys.size(), yax::AcceleratorTable().size() + 1);
        QVERIFY(keys.count(QStringLiteral("F1")));
    }

    void f1ShowsTheActiveWindowsHelp()
    {
        MainWindow w([](int) { return true; });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSignalSpy spy(&w, &MainWindow::CommandTriggered);
        QTest::keyClick(&w, Qt::Key_F1);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toInt(), 8121);
    }

    void unavailableCommandsStayDisabled()
    {
        const std::set<int> unavailable = {8101, 8044, 8140};
        MainWindow w([&](int id) { return !unavailable.count(id); });
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        for (int id : unavailable) {
            QVERIFY(!w.Action(id)->isEnabled());
            w.SetMenuItem(id, true);
            QVERIFY(!w.MenuItemEnabled(id));
        }
        w.SetMenuItem(8018, false);
        QVERIFY(!w.MenuItemEnabled(8018));
        w.SetMenuItem(8018, true);
        QVERIFY(w.MenuItemEnabled(8018));
        QVERIFY(!w.MenuItemEnabled(8198));  // no menu item

        // The accelerator of a disabled item does nothing; one without an item runs.
        QSignalSpy spy(&w, &MainWindow::CommandTriggered);
        w.Client()->setFocus();
        QTest::keyClick(w.Client(), Qt::Key_P, Qt::AltModifier);
        QTest::keyClick(w.Client(), Qt::Key_D, Qt::AltModifier);
        QTest::keyClick(w.Client(), Qt::Key_X, Qt::AltModifier);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toInt(), 8198);
    }

    void commandAvailableAfterStartIsEnabled()
    {
        // The plug-in dialog becomes available only once libraries are found, after the
        // window exists; its item (and the toolbar button following it) must then enable.
        bool pluginsFound = false;
        MainWindow w([&](int id) { return id != 8094 || pluginsFound; });
        QVERIFY(!w.MenuItemEnabled(8094));
        w.SetMenuItem(8094, true);
        QVERIFY(!w.MenuItemEnabled(8094));
        pluginsFound = true;
        w.SetMenuItem(8094, true);
        QVERIFY(w.MenuItemEnabled(8094));
    }

    void closingAsksTheExitCommand()
    {
        MainWindow w([](int) { return true; });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSignalSpy spy(&w, &MainWindow::CommandTriggered);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toInt(), 8198);
    }

    void clientAreaIsTheDarkTerminalPlace()
    {
        MainWindow w([](int) { return true; });
        QCOMPARE(w.centralWidget(), w.Client());
        QCOMPARE(w.Client()->objectName(), QString("AvioWindow"));
        QCOMPARE(w.objectName(), QString("MainWindow"));
        QVERIFY(w.Client()->palette().color(QPalette::Window).lightness() < 64);
        QVERIFY(!w.windowIcon().isNull());
    }

    void f1OnAnOpenMenuAsksItsHelpPanel()
    {
        MainWindow w([](int) { return true; });
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QMenu* misc = w.menuBar()->findChild<QMenu*>("7070");
        QVERIFY(misc);
        misc->popup(w.mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(misc));
        misc->setActiveAction(w.Action(8050));
        QSignalSpy spy(&w, &MainWindow::HelpPanelRequested);
        QTest::keyClick(misc, Qt::Key_F1);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toInt(), 7070);
        misc->close();
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
