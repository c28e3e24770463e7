// The plug-in's windows in Qt Widgets: the settings dialog "Compuserve Options" and the
// modeless progress window, both owned by the host's frame window and centred over it.
#include "plugins/bplus/BPlusDisplay.h"
#include "plugins/bplus/BPlusEntry.h"
#include "plugins/bplus/BPlusIds.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace yax::bplus {

namespace {

QString Id(int id)
{
    return QString::number(id);
}

void CentreOver(QWidget* dialog, QWidget* owner)
{
    dialog->adjustSize();
    if (!owner)
        return;
    const QPoint centre = owner->mapToGlobal(owner->rect().center());
    dialog->move(centre - QPoint(dialog->width() / 2, dialog->height() / 2));
}

class ProgressWindow : public ProgressView {
public:
    explicit ProgressWindow(QWidget* owner)
    {
        m_dialog = new QDialog(owner);
        m_dialog->setObjectName(Id(kProgressDialog));
        m_dialog->setWindowTitle("Compuserve QB/B+ V1.11");
        m_dialog->setModal(false);
        auto* grid = new QGridLayout(m_dialog);
        const struct {
            int Id;
            const char* Caption;
        } rows[] = {{kFileNameText, "Filename:"}, {kFileSizeText, "Filesize:"}, {kProgressText, "Progress:"},
                    {kModeText, "Mode:"}, {kInfoText, "Info:"}};
        int row = 0;
        for (const auto& r : rows) {
            grid->addWidget(new QLabel(r.Caption, m_dialog), row, 0);
            auto* value = new QLabel(m_dialog);
            value->setObjectName(Id(r.Id));
            value->setMinimumWidth(320);
            grid->addWidget(value, row, 1);
            m_texts[row++] = value;
        }
        auto* cancel = new QPushButton("Cancel", m_dialog);
        cancel->setObjectName(Id(kCancelButton));
        grid->addWidget(cancel, row, 0, 1, 2, Qt::AlignHCenter);
        QObject::connect(cancel, &QPushButton::clicked, m_dialog, [cancel] {
            TheEngine().RequestAbort();
            cancel->setEnabled(false);
        });
        CentreOver(m_dialog, owner);
        m_dialog->show();
    }
    ~ProgressWindow() override { delete m_dialog.data(); }

    void Show(const ProgressTexts& t) override
    {
        if (!m_dialog)
            return;
        const std::string* values[] = {&t.FileName, &t.FileSize, &t.Progress, &t.Mode, &t.Info};
        for (int i = 0; i < 5; ++i)
            m_texts[i]->setText(QString::fromLocal8Bit(values[i]->c_str()));
    }

private:
    QPointer<QDialog> m_dialog;
    QLabel* m_texts[5] = {};
};

} // namespace

bool ShowSettingsDialog(PipHost* host, BPlusSettings& settings)
{
    auto* owner = static_cast<QWidget*>(host->frameWindow);
    QDialog dialog(owner);
    dialog.setObjectName(Id(kSettingsDialog));
    dialog.setWindowTitle("Compuserve Options");
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    auto numberField = [&](int id, int value) {
        auto* field = new QLineEdit(QString::number(value), &dialog);
        field->setObjectName(Id(id));
        field->setMaxLength(3);
        field->setValidator(new QIntValidator(0, kMaxSettingValue, field));
        return field;
    };
    QLineEdit* timeout = numberField(kTimeoutField, settings.Timeout);
    QLineEdit* attempts = numberField(kAttemptsField, settings.Attempts);
    form->addRow("Timeout in sec.", timeout);
    form->addRow("Attempts", attempts);
    layout->addLayout(form);
    auto* disableEnq = new QCheckBox("Disable ENQ", &dialog);
    disableEnq->setObjectName(Id(kDisableEnqBox));
    disableEnq->setChecked(settings.DisableEnq != 0);
    auto* disableMessage = new QCheckBox("Disable ENQ message", &dialog);
    disableMessage->setObjectName(Id(kDisableEnqMessageBox));
    disableMessage->setChecked(settings.DisableEnqMessage != 0);
    layout->addWidget(disableEnq);
    layout->addWidget(disableMessage);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    CentreOver(&dialog, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // An empty or zero field keeps its value: a wait of 0 s or no attempts at all would
    // end every exchange at once.
    const int t = timeout->text().toInt();
    const int a = attempts->text().toInt();
    if (t >= 1 && t <= kMaxSettingValue)
        settings.Timeout = t;
    if (a >= 1 && a <= kMaxSettingValue)
        settings.Attempts = a;
    settings.DisableEnq = disableEnq->isChecked() ? 1 : 0;
    settings.DisableEnqMessage = disableMessage->isChecked() ? 1 : 0;
    return true;
}

std::function<std::unique_ptr<ProgressView>()> ProgressWindowFactory(PipHost* host)
{
    if (!host || !host->anchor)
        return {};
    auto* owner = static_cast<QWidget*>(host->frameWindow);
    QPointer<QWidget> guard(owner);
    return [guard]() -> std::unique_ptr<ProgressView> { return std::make_unique<ProgressWindow>(guard.data()); };
}

} // namespace yax::bplus
