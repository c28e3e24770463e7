// The ASCII upload's window.
#include "gui/status/AsciiUploadDialog.h"

#include "app/Desktop.h"
#include "app/Platform.h"
#include "transfer/paced/SendPaced.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yax::gui {

namespace {
constexpr int kTransferHelpPanel = 7040;

QLabel* AddField(QGridLayout* grid, QWidget* dialog, int row, const QString& label, int id)
{
    grid->addWidget(new QLabel(label, dialog), row, 0);
    auto* value = new QLabel(dialog);
    value->setObjectName(QString::number(id));
    value->setMinimumWidth(180);
    grid->addWidget(value, row, 1);
    return value;
}
} // namespace

AsciiUploadDialog::AsciiUploadDialog(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("20033"));
    setWindowTitle(QStringLiteral("Transfer Ascii File"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    m_name = AddField(grid, this, 0, QStringLiteral("Filename:"), 20681);
    m_size = AddField(grid, this, 1, QStringLiteral("Filesize:"), 20682);
    m_sent = AddField(grid, this, 2, QStringLiteral("Bytes sent:"), 20683);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    row->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setDefault(true);
    row->addWidget(cancel);
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("Help"));
    help->setAutoDefault(false);
    row->addWidget(help);
    row->addStretch();
    connect(cancel, &QPushButton::clicked, this, [] { SetAsciiAbort(true); });
    connect(help, &QPushButton::clicked, this, [] { TheDesktop().ShowHelpPanel(kTransferHelpPanel); });
}

void AsciiUploadDialog::closeEvent(QCloseEvent* event)
{
    // The upload closes the window itself once it has stopped.
    SetAsciiAbort(true);
    event->ignore();
}

void AsciiUploadDialog::reject()
{
    SetAsciiAbort(true);
}

AsciiUploadDialogWindow::~AsciiUploadDialogWindow() { Close(); }

void AsciiUploadDialogWindow::Open(const std::string& name, long size)
{
    Close();
    m_dialog = new AsciiUploadDialog(m_owner);
    m_dialog->m_name->setText(QString::fromStdString(name));
    m_dialog->m_size->setText(QString::number(size));
    m_dialog->m_sent->setText(QStringLiteral("0"));
    // Centred with the size it will show at, once the style has had its say.
    m_dialog->ensurePolished();
    m_dialog->adjustSize();
    if (m_owner) {
        const QRect over = m_owner->geometry();
        const WindowRect placed = CenterRect({over.x(), over.y(), over.width(), over.height()},
                                             {0, 0, m_dialog->width(), m_dialog->height()}, false);
        m_dialog->setGeometry(placed.X, placed.Y, m_dialog->width(), m_dialog->height());
    }
    m_dialog->show();
}

void AsciiUploadDialogWindow::ShowSent(long sent)
{
    if (m_dialog)
        m_dialog->m_sent->setText(QString::number(sent));
}

void AsciiUploadDialogWindow::Close()
{
    if (m_dialog)
        delete m_dialog;
}

} // namespace yax::gui
