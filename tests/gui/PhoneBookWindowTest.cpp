// The phone book window and the entry dialog driven by their control ids on the
// offscreen platform, and the quick-access items of the Modem menu.
#include "GuiTestSupport.h"

#include "app/Startup.h"
#include "gui/notebook/QtBoundDialogHost.h"
#include "gui/phone/PhoneDialogs.h"
#include "options/Options.h"
#include "options/binding/BoundDialogProc.h"
#include "phone/book/PhoneBookDialog.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

using namespace yax;
using yax::test::DesktopFixture;
using yax::test::WhenModal;

namespace {

PhoneEntry Named(const char* name, int book = 0)
{
    PhoneEntry e{};
    SetField(e.Name, name);
    SetField(e.Number, "555");
    e.Book = book;
    return e;
}

QStringList ListTexts(QWidget* dialog)
{
    QStringList texts;
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("20701"));
    for (int i = 0; list && i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void Click(QWidget* dialog, int id)
{
    auto* button = dialog->findChild<QPushButton*>(QString::number(id));
    QVERIFY2(button, qPrintable(QString("no button %1").arg(id)));
    button->click();
}

} // namespace

class PhoneBookWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() { OptionsReset(Opt); }

    void BooksButtonsAndDialSelection()
    {
        DesktopFixture fixture;
        auto book = std::make_unique<PhoneBook>();
        (*book)[0] = Named("~Zeta");
        (*book)[1] = Named("Alpha");
        (*book)[2] = Named("Other", 1);
        PhoneBookDialog dialog(*book, 100);
        QStringList first, other;
        QString title;
        WhenModal([&](QWidget* modal) {
            first = ListTexts(modal);
            Click(modal, kPhoneBookDefault + 1);
            other = ListTexts(modal);
            title = modal->windowTitle();
            Click(modal, kPhoneBookDefault);
            auto* list = modal->findChild<QListWidget*>(QStringLiteral("20701"));
            list->selectAll();
            Click(modal, kPhoneDial);
        });
        std::vector<int> chosen;
        QCOMPARE(RunPhoneBookWindow(fixture.Window.get(), dialog, chosen), kPhoneDial);
        QCOMPARE(first, (QStringList{"Alpha", "Zeta"}));
        QCOMPARE(other, (QStringList{"Other"}));
        QCOMPARE(title, QStringLiteral("Phone book (1st alternate)"));
        QCOMPARE(chosen, (std::vector<int>{1, 0}));
    }

    void NewEntryThroughTheBoundEntryDialog()
    {
        DesktopFixture fixture;
        gui::QtBoundDialogHost host(fixture.Window.get());
        gui::RegisterPhoneDialogs(host);
        InstallBoundDialogHost(&host);
        auto book = std::make_unique<PhoneBook>();
        PhoneBookDialog dialog(*book, 100);
        QStringList after;
        WhenModal([&](QWidget* modal) {
            // The phone book is up: New opens the entry dialog on top of it.
            WhenModal([](QWidget* entry) {
                entry->findChild<QLineEdit*>(QStringLiteral("20901"))->setText(QStringLiteral("~Mailbox"));
                entry->findChild<QLineEdit*>(QStringLiteral("20904"))->setText(QStringLiteral("555-1234"));
                entry->findChild<QLineEdit*>(QStringLiteral("20909"))->setText(QStringLiteral("7"));
                entry->findChild<QRadioButton*>(QStringLiteral("20221"))->click();
                Click(entry, 1);
            });
            Click(modal, kPhoneNew);
            after = ListTexts(modal);
            Click(modal, 2);
        });
        std::vector<int> chosen;
        QCOMPARE(RunPhoneBookWindow(fixture.Window.get(), dialog, chosen), 2);
        InstallBoundDialogHost(nullptr);
        QCOMPARE(after, (QStringList{"Mailbox [CALL DUE]"}));   // never called, due after 7 days
        QCOMPARE(FieldText((*book)[0].Number), std::string("555-1234"));
        QCOMPARE((*book)[0].Zone, 1);
        QCOMPARE((*book)[0].CallAfter, int16_t(7));
    }

    void QuickAccessItemsCarryTheirMnemonicAndCommand()
    {
        DesktopFixture fixture;
        gui::SetQuickAccessItems(*fixture.Window, {{8201, "Call ~Mailbox"}, {8202, "Call B~ox"}});
        gui::SetQuickAccessItems(*fixture.Window, {{8201, "Call ~Mailbox"}});
        QMenu* modem = fixture.Window->menuBar()->findChild<QMenu*>(QStringLiteral("7060"));
        QVERIFY(modem);
        QAction* item = nullptr;
        int quickItems = 0;
        for (QAction* a : modem->actions()) {
            const int id = a->objectName().toInt();
            if (id >= 8200 && id < 8300)
                ++quickItems;
            if (id == 8201)
                item = a;
        }
        QCOMPARE(quickItems, 2);   // the separator and one item
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Call &Mailbox"));
        int triggered = 0;
        connect(fixture.Window.get(), &gui::MainWindow::CommandTriggered, this, [&](int id) { triggered = id; });
        item->trigger();
        QCOMPARE(triggered, 8201);
    }
};

QTEST_MAIN(PhoneBookWindowTest)
#include "PhoneBookWindowTest.moc"
