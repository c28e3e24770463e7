// The plug-in dialog: the sorted list of loaded plug-ins and the buttons that run
// the selected one's operations. The dialog stays open after an operation; only
// Cancel (or the close box) ends it.
#include "gui/plugins/PipDialogWindow.h"

#include "gui/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace yax::gui {

namespace {

class PipDialogView : public QDialog {
public:
    PipDialogView(QWidget* owner, PipDialogModel& model) : QDialog(owner), m_model(model)
    {
        setObjectName(QStringLiteral("PlugInDialog"));
        setWindowTitle(QStringLiteral("Plug In DLLs"));
        auto* top = new QVBoxLayout(this);
        m_list = new QListWidget;
        m_list->setObjectName(QString::number(kPipList));
        m_list->setMinimumSize(240, 140);
        for (std::size_t i = 0; i < model.Lines().size(); ++i) {
            auto* item = new QListWidgetItem(QString::fromStdString(model.Lines()[i].Name), m_list);
            item->setData(Qt::UserRole, static_cast<int>(i));
        }
        top->addWidget(m_list, 1);
        QHBoxLayout* row = AddButtonRow(top);
        m_setup = AddButton(row, this, QStringLiteral("&Setup..."), QString::number(kPipSetupButton), true);
        m_upload = AddButton(row, this, QStringLiteral("&Upload..."), QString::number(kPipUploadButton));
        m_download = AddButton(row, this, QStringLiteral("&Download"), QString::number(kPipDownloadButton));
        m_custom = AddButton(row, this, QStringLiteral("&Custom"), QString::number(kPipCustomButton));
        m_cancel = AddButton(row, this, QStringLiteral("Cancel"), QString::number(kPipCancelButton));
        for (int id : {kPipSetupButton, kPipUploadButton, kPipDownloadButton, kPipCustomButton}) {
            QPushButton* button = findChild<QPushButton*>(QString::number(id));
            connect(button, &QPushButton::clicked, this, [this, id] { Press(id); });
        }
        connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(m_list, &QListWidget::currentRowChanged, this, [this] { Apply(); });
        adjustSize();
        if (owner)
            move(owner->geometry().center() - rect().center());
        if (m_list->count() > 0)
            m_list->setCurrentRow(0);
        Apply();
    }

private:
    int Line() const
    {
        const QListWidgetItem* item = m_list->currentItem();
        return item ? item->data(Qt::UserRole).toInt() : -1;
    }

    // The buttons as the selected plug-in's flags say.
    void Apply()
    {
        const PipDialogModel::ButtonStates s = m_model.Buttons(Line());
        m_setup->setEnabled(s.Setup);
        m_upload->setEnabled(s.Upload);
        m_download->setEnabled(s.Download);
        m_custom->setEnabled(s.Custom);
        m_custom->setVisible(s.CustomShown);
        if (s.CustomShown)
            m_custom->setText(QString::fromStdString(s.CustomLabel));
        m_cancel->setEnabled(s.Cancel);
    }

    // The four operation buttons stay off while the operation runs (it keeps the
    // window alive by pumping messages).
    void Press(int id)
    {
        const int line = Line();
        for (QPushButton* b : {m_setup, m_upload, m_download, m_custom})
            b->setEnabled(false);
        m_model.Press(id, line);
        Apply();
    }

    PipDialogModel& m_model;
    QListWidget* m_list;
    QPushButton* m_setup;
    QPushButton* m_upload;
    QPushButton* m_download;
    QPushButton* m_custom;
    QPushButton* m_cancel;
};

} // namespace

void RunPipDialogWindow(QWidget* owner, PipDialogModel& model)
{
    PipDialogView view(owner, model);
    view.exec();
}

} // namespace yax::gui
