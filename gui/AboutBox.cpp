// The about box.
#include "gui/AboutBox.h"

#include "app/Startup.h"
#include "gui/DialogButtons.h"
#include "gui/ProgramIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yax::gui {

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("20038"));
    setWindowTitle(tr("Product Information"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(ProgramIcon().pixmap(64, 64));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("version"));
    // What the program does today; the rest stays in disabled menu items until it is built.
    QString line = Startup.DeviceName.empty()
                       ? QString()
                       : QStringLiteral("<br><br>Line: %1").arg(QString::fromStdString(Startup.DeviceName).toHtmlEscaped());
    text->setText(QStringLiteral("<b>YAX %1</b><br>A terminal for serial lines: modems, adapters and<br>"
                                 "boards on USB, ACM and on-board ports.<br><br>"
                                 "VT102, ANSI and TTY emulation with code-page art,<br>"
                                 "a capture buffer and logfile, clipboard marking and<br>"
                                 "sending, ASCII upload and a chat field.%2")
                      .arg(QString::fromLatin1(kProgramVersion), line));
    top->addWidget(text, 1);
    layout->addLayout(top);

    QHBoxLayout* row = AddButtonRow(layout);
    QPushButton* ok = AddButton(row, this, tr("OK"), QStringLiteral("1"), true);
    QPushButton* help = AddButton(row, this, tr("Help"), QStringLiteral("help"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, &AboutBox::HelpRequested);
}

} // namespace yax::gui
