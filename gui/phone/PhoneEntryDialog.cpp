// The phone book entry dialog 20031: the controls the binding layer fills and reads.
#include "gui/phone/PhoneDialogs.h"

#include "gui/notebook/PageControls.h"
#include "gui/notebook/QtBoundDialogHost.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yax::gui {

QWidget* BuildPhoneEntryDialog()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("20031"));
    content->setWindowTitle(QStringLiteral("Phone book entry"));
    auto* top = new QVBoxLayout(content);

    auto* fields = new QGridLayout;
    const struct {
        int Id;
        const char* Label;
        int Chars;
    } entries[] = {
        {20901, "~Name", 32},          {20904, "~Phone/Script", 48}, {20902, "~Serial parameters", 10},
        {20903, "~Option-file", 48},   {20906, "~Logfile", 48},      {20905, "~Auto login", 48},
        {20908, "~Memo", 48},          {20910, "Pass~word", 11},
    };
    int row = 0;
    for (const auto& e : entries) {
        QLineEdit* edit = MakeEntry(e.Id, e.Chars);
        if (e.Id == 20910)
            edit->setEchoMode(QLineEdit::Password);
        fields->addWidget(MakeLabel(e.Label, edit), row, 0);
        fields->addWidget(edit, row++, 1);
    }
    top->addLayout(fields);

    auto* days = new QHBoxLayout;
    QLineEdit* callAfter = MakeEntry(20909, 3);
    callAfter->setMaxLength(3);
    days->addWidget(MakeLabel("Call ~after", callAfter));
    days->addWidget(callAfter);
    days->addWidget(new QLabel(QStringLiteral("days (last call")));
    // The static text shows the days since the last call; the binding fills it.
    QLineEdit* last = MakeEntry(20907, 5);
    last->setReadOnly(true);
    last->setFrame(false);
    days->addWidget(last);
    days->addWidget(new QLabel(QStringLiteral("days ago)")));
    days->addStretch();
    top->addLayout(days);

    auto* groups = new QHBoxLayout;
    auto addGroup = [&](const char* title, std::initializer_list<Labelled> buttons) {
        QGroupBox* box = MakeGroup(title);
        auto* layout = new QVBoxLayout(box);
        AddRadios(layout, MakeRadioGroup(content), buttons);
        layout->addStretch();
        groups->addWidget(box);
    };
    addGroup("Type of action", {{20200, "~Dial number"}, {20201, "~XDial number"}, {20202, "~Execute script"}});
    addGroup("Put into Phone book", {{20210, "Default"}, {20211, "Book #~1"}, {20212, "Book #~2"}, {20213, "Book #~3"}});
    addGroup("Zone", {{20220, "a"}, {20221, "b"}, {20222, "c"}, {20223, "d"}});
    addGroup("Emulation", {{20230, "Don't care"}, {20231, "ANSI"}, {20232, "VT100"}, {20233, "TTY"}});
    top->addLayout(groups);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(MakeCheck(20400, "~Quick access"));
    bottom->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("2"));
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    top->addLayout(bottom);
    return content;
}

void RegisterPhoneDialogs(QtBoundDialogHost& host)
{
    host.Register(20031, BuildPhoneEntryDialog);
}

} // namespace yax::gui
