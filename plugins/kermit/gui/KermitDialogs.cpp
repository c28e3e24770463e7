// The Kermit plug-in's modal dialogs.
#include "plugins/kermit/gui/KermitDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yax::kermit {

namespace {

struct FieldSpec {
    const char* Id;
    const char* Caption;
};
constexpr FieldSpec kFields[8] = {
    {"215", "Break char"}, {"216", "Quote char"}, {"217", "Pad char"},        {"218", "EOL char"},
    {"224", "packet bytes"}, {"223", "pad characters"}, {"233", "Timeout in sec."}, {"234", "Attempts"},
};

int32_t* FieldOf(KermitSettings& s, int i)
{
    int32_t* fields[8] = {&s.BreakChar,   &s.QuoteChar, &s.PadChar, &s.EolChar,
                          &s.PacketBytes, &s.PadCount,  &s.Timeout, &s.Attempts};
    return fields[i];
}

void AddOkCancel(QDialog* dialog, QVBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace

KermitOptionsDialog::KermitOptionsDialog(const KermitSettings& settings, QWidget* owner)
    : QDialog(owner), m_settings(settings)
{
    setObjectName(QStringLiteral("201"));
    setWindowTitle(QStringLiteral("Kermit Options"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    for (int i = 0; i < 8; ++i) {
        m_fields[i] = new QLineEdit(QString::number(*FieldOf(m_settings, i)));
        m_fields[i]->setObjectName(QString::fromLatin1(kFields[i].Id));
        m_fields[i]->setMaxLength(3);
        form->addRow(QString::fromLatin1(kFields[i].Caption), m_fields[i]);
    }
    m_eightBit = new QCheckBox(QStringLiteral("8 Bit Transfer"));
    m_eightBit->setObjectName(QStringLiteral("202"));
    m_eightBit->setChecked(settings.EightBit != 0);
    m_autoDownload = new QCheckBox(QStringLiteral("Auto Download"));
    m_autoDownload->setObjectName(QStringLiteral("203"));
    m_autoDownload->setChecked(settings.AutoDownload != 0);
    layout->addWidget(m_eightBit);
    layout->addWidget(m_autoDownload);
    AddOkCancel(this, layout);
}

KermitSettings KermitOptionsDialog::Entered() const
{
    KermitSettings s = m_settings;
    for (int i = 0; i < 8; ++i)
        *FieldOf(s, i) = m_fields[i]->text().trimmed().toInt();
    s.EightBit = m_eightBit->isChecked() ? 1 : 0;
    s.AutoDownload = m_autoDownload->isChecked() ? 1 : 0;
    return s;
}

KermitServerDialog::KermitServerDialog(Actions actions, QWidget* owner) : QDialog(owner), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("300"));
    setWindowTitle(QStringLiteral("Kermit Server Mode"));
    auto* layout = new QHBoxLayout(this);
    const char* texts[4] = {"Get", "Send", "Finish", "Disconnect"};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QPushButton(QString::fromLatin1(texts[i]));
        m_buttons[i]->setObjectName(QString::number(301 + i));
        m_buttons[i]->setAutoDefault(false);
        layout->addWidget(m_buttons[i]);
    }
    connect(m_buttons[0], &QPushButton::clicked, this, [this] { Run([this] { m_actions.Get(this); }); });
    connect(m_buttons[1], &QPushButton::clicked, this, [this] { Run([this] { m_actions.Send(this); }); });
    connect(m_buttons[2], &QPushButton::clicked, this, [this] {
        bool done = false;
        Run([&] { done = m_actions.Finish(); });
        if (done)
            accept();
    });
    connect(m_buttons[3], &QPushButton::clicked, this, [this] {
        bool done = false;
        Run([&] { done = m_actions.Disconnect(); });
        if (done)
            accept();
    });
}

void KermitServerDialog::Run(const std::function<void()>& action)
{
    for (QPushButton* b : m_buttons)
        b->setEnabled(false);
    action();
    for (QPushButton* b : m_buttons)
        b->setEnabled(true);
}

QString AskDownloadName(QWidget* owner)
{
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("400"));
    dialog.setWindowTitle(QStringLiteral("Download file"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* name = new QLineEdit;
    name->setObjectName(QStringLiteral("401"));
    name->setMaxLength(199);
    layout->addWidget(name);
    AddOkCancel(&dialog, layout);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return name->text().trimmed();
}

} // namespace yax::kermit
