// The choice dialog.
#include "gui/ChoiceDialog.h"

#include "gui/DialogButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yax::gui {

ChoiceDialog::ChoiceDialog(QWidget* parent, const QString& title, const QString& text, const QString& a,
                           const QString& b, const QString& c)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("20036"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("20680"));
    label->setWordWrap(true);
    layout->addWidget(label);

    QHBoxLayout* row = AddButtonRow(layout);
    const QString labels[] = {a, b, c};
    bool first = true;
    for (int i = 0; i < 3; ++i) {
        if (labels[i].isEmpty())
            continue;
        QPushButton* button = AddButton(row, this, labels[i], QString::number(20190 + i), first);
        first = false;
        connect(button, &QPushButton::clicked, this, [this, i] {
            m_chosen = i;
            accept();
        });
    }
}

int ChoiceDialog::Run()
{
    m_chosen = -1;
    return exec() == QDialog::Accepted ? m_chosen : -1;
}

} // namespace yax::gui
