// The prompt dialogs.
#include "gui/PromptDialog.h"

#include "gui/DialogButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yax::gui {

PromptDialog::PromptDialog(QWidget* parent, const QString& text, const QString& initial, bool hidden)
    : QDialog(parent), m_entry(new QLineEdit(this))
{
    setObjectName(hidden ? QStringLiteral("20039") : QStringLiteral("20040"));
    setWindowTitle(QStringLiteral("YAX "));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("20680"));
    layout->addWidget(label);

    m_entry->setObjectName(QStringLiteral("20941"));
    m_entry->setMaxLength(kPromptLength);
    m_entry->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    m_entry->setText(initial);
    m_entry->selectAll();
    m_entry->setMinimumWidth(m_entry->fontMetrics().averageCharWidth() * 40);
    layout->addWidget(m_entry);

    QHBoxLayout* row = AddButtonRow(layout);
    QPushButton* ok = AddButton(row, this, tr("OK"), QStringLiteral("1"), true);
    QPushButton* cancel = AddButton(row, this, tr("Cancel"), QStringLiteral("2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<QString> PromptDialog::Run()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_entry->text();
}

} // namespace yax::gui
