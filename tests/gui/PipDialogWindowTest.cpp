// The "Plug In DLLs" dialog on the offscreen platform, driven by its control ids, over
// real loaded test plug-ins: the sorted list, the button states and the Custom button
// from each plug-in's flags, the operations it runs with its buttons off meanwhile,
// and Cancel.
#include "GuiTestSupport.h"

#include "gui/plugins/PipDialogWindow.h"
#include "options/Options.h"
#include "plugins/host/PipTable.h"
#include "tests/plugins/PipTestSupport.h"
#include "tests/support/TempDir.h"

#include <QListWidget>
#include <QPushButton>

#include <cstring>

using namespace yax;
using yax::test::DesktopFixture;
using yax::test::WhenModal;

namespace {

QPushButton* Button(QWidget* dialog, int id)
{
    return dialog->findChild<QPushButton*>(QString::number(id));
}

// Which of the four operation buttons were enabled while a plug-in entry ran.
QString buttonsDuring;

void NoteButtons(const char* entry, PipHost*, PipDescriptor*, void*)
{
    if (std::strcmp(entry, "custom") && std::strcmp(entry, "setup") && std::strcmp(entry, "send"))
        return;
    QWidget* modal = QApplication::activeModalWidget();
    for (int id : {kPipSetupButton, kPipUploadButton, kPipDownloadButton, kPipCustomButton})
        buttonsDuring += modal && Button(modal, id) && Button(modal, id)->isEnabled() ? '1' : '0';
}

} // namespace

class PipDialogWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() { OptionsReset(Opt); }
    void cleanup() { PipUnloadAll(); }

    void ListButtonsAndOperations()
    {
        DesktopFixture fixture;
        test::TempDir dir;
        test::ControlHolder holder;
        const struct {
            const char* File;
            const char* Name;
            int Flags;
        } kPlugIns[] = {
            {"PIPA.so", "Zeta B+", PIP_NO_UPLOAD_BUTTON | PIP_NO_DOWNLOAD_BUTTON | PIP_NO_FILE_DIALOGS},
            {"PIPB.so", "Alpha Kermit", PIP_HAS_CUSTOM | PIP_NO_FILE_DIALOGS},
        };
        std::vector<PipTestControl*> controls;
        for (const auto& p : kPlugIns) {
            PipTestControl* c = holder.Open(test::InstallLibrary("PIPTEST", dir.Path(), p.File));
            QVERIFY(c);
            std::strcpy(c->name, p.Name);
            c->flags = p.Flags;
            std::strcpy(c->customLabel, "Ser&ver...");
            c->during = NoteButtons;
            controls.push_back(c);
        }
        QCOMPARE(PipDiscoverIn({dir.Path()}), 2);
        buttonsDuring.clear();

        QStringList texts;
        QString customText;
        bool customShownFirst = false, customShownSecond = true;
        QString enabledFirst, enabledSecond;
        const auto enabled = [](QWidget* modal) {
            QString s;
            for (int id : {kPipSetupButton, kPipUploadButton, kPipDownloadButton, kPipCustomButton,
                           kPipCancelButton})
                s += Button(modal, id)->isEnabled() ? '1' : '0';
            return s;
        };
        WhenModal([&](QWidget* modal) {
            auto* list = modal->findChild<QListWidget*>(QString::number(kPipList));
            QVERIFY(list);
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
            QCOMPARE(list->currentRow(), 0);
            customShownFirst = !Button(modal, kPipCustomButton)->isHidden();
            customText = Button(modal, kPipCustomButton)->text();
            enabledFirst = enabled(modal);
            Button(modal, kPipCustomButton)->click();
            Button(modal, kPipUploadButton)->click();
            list->setCurrentRow(1);
            customShownSecond = !Button(modal, kPipCustomButton)->isHidden();
            enabledSecond = enabled(modal);
            Button(modal, kPipUploadButton)->click();   // disabled: nothing runs
            Button(modal, kPipSetupButton)->click();
            Button(modal, kPipCancelButton)->click();
        });
        PipDialogModel model;
        gui::RunPipDialogWindow(fixture.Window.get(), model);

        QCOMPARE(texts, (QStringList{"Alpha Kermit", "Zeta B+"}));
        QVERIFY(customShownFirst);
        QCOMPARE(customText, QStringLiteral("Ser&ver..."));
        QCOMPARE(enabledFirst, QStringLiteral("11111"));
        QVERIFY(!customShownSecond);
        QCOMPARE(enabledSecond, QStringLiteral("10001"));
        QCOMPARE(QString(controls[1]->calls), QStringLiteral("intro init custom cleanup init send cleanup "));
        QCOMPARE(QString(controls[0]->calls), QStringLiteral("intro init setup cleanup "));
        // Every operation button was off while each of the three operations ran.
        QCOMPARE(buttonsDuring, QStringLiteral("000000000000"));
    }
};

QTEST_MAIN(PipDialogWindowTest)
#include "PipDialogWindowTest.moc"
