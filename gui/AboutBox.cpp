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
    text->setText(QStringLiteral("<b>YAX %1</b><br>A serial-line communications program<br>"
                                 "for terminal sessions, scripts and file transfers.")
                      .arg(QString::fromLatin1(kProgramVersion)));
    top->addWidget(text, 1);
    layout->addLayout(top);

    QHBoxLayout* row = AddButtonRow(layout);
    QPushButton* ok = AddButton(row, this, tr("OK"), QStringLiteral("1"), true);
    QPushButton* help = AddButton(row, this, tr("Help"), QStringLiteral("help"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, &AboutBox::HelpRequested);
}

} // namespace yax::gui
