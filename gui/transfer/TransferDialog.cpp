// The "File Transfer" window.
#include "gui/transfer/TransferDialog.h"

#include "app/Desktop.h"
#include "app/Platform.h"
#include "transfer/TransferControl.h"
#include "transfer/TransferState.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace yax::gui {

namespace {
constexpr int kTransferHelpPanel = 7040;
}

TransferDialog::TransferDialog(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("20032"));
    setWindowTitle(QStringLiteral("File Transfer"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    const char* const labels[] = {"Filename:", "Filesize:", "Transmitted:", "Time:", "Speed:"};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(labels[i]), this), i, 0);
        auto* value = new QLabel(this);
        value->setObjectName(QString::number(kFieldName + i));
        value->setMinimumWidth(320);
        value->setTextInteractionFlags(Qt::NoTextInteraction);
        grid->addWidget(value, i, 1);
        m_fields[static_cast<std::size_t>(i)] = value;
    }

    // The slider shows the percentage halved; the scale below it is labelled every 10 %.
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QString::number(kSliderProgress));
    m_slider->setRange(0, 50);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(5);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_slider);
    auto* scale = new QHBoxLayout;
    for (int i = 0; i <= 10; ++i) {
        auto* mark = new QLabel(QString::number(i * 10) + (i == 10 ? QStringLiteral("%") : QString()), this);
        scale->addWidget(mark);
        if (i < 10)
            scale->addStretch();
    }
    layout->addLayout(scale);

    auto* group = new QGroupBox(QStringLiteral("Messages/Errors"), this);
    auto* lines = new QVBoxLayout(group);
    for (int i = 0; i < kMessageLineCount; ++i) {
        auto* line = new QLabel(group);
        line->setObjectName(QString::number(kMessageLine0 + i));
        line->setMinimumHeight(line->fontMetrics().height());
        lines->addWidget(line);
        m_lines[static_cast<std::size_t>(i)] = line;
    }
    layout->addWidget(group);

    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    row->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->hide();
    row->addWidget(m_ok);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    m_cancel->setDefault(true);
    row->addWidget(m_cancel);
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("Help"));
    help->setAutoDefault(false);
    row->addWidget(help);
    row->addStretch();

    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (Transfer.State == TRANSFER_RUNNING) {
            TransferCancelPressed();
            m_cancel->setEnabled(false);
        }
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_ending)
            m_ending->quit();
    });
    connect(help, &QPushButton::clicked, this, [] { TheDesktop().ShowHelpPanel(kTransferHelpPanel); });
}

QLabel* TransferDialog::Field(int id) const
{
    if (id >= kFieldName && id <= kFieldSpeed)
        return m_fields[static_cast<std::size_t>(id - kFieldName)];
    if (id >= kMessageLine0 && id < kMessageLine0 + kMessageLineCount)
        return m_lines[static_cast<std::size_t>(id - kMessageLine0)];
    return nullptr;
}

void TransferDialog::WaitForEnd(int ms)
{
    m_cancel->setEnabled(false);
    m_ok->show();
    m_ok->setDefault(true);
    m_ok->setFocus();
    QEventLoop loop;
    m_ending = &loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    m_ending = nullptr;
}

void TransferDialog::CloseRequested()
{
    if (TransferClosePressed() && m_ending)
        m_ending->quit();
}

void TransferDialog::closeEvent(QCloseEvent* event)
{
    // The transfer closes the window itself once it has ended.
    CloseRequested();
    event->ignore();
}

void TransferDialog::reject()
{
    // Escape: as Close.
    CloseRequested();
}

TransferDialogWindow::~TransferDialogWindow() { Close(); }

void TransferDialogWindow::Open(const std::string& title)
{
    Close();
    m_dialog = new TransferDialog(m_owner);
    (void)title;   // the window's title is "File Transfer"; the transfer's goes to the screen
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

void TransferDialogWindow::SetText(int id, const std::string& text)
{
    if (!m_dialog)
        return;
    if (QLabel* label = m_dialog->Field(id))
        label->setText(QString::fromStdString(text));
}

void TransferDialogWindow::SetSlider(int position)
{
    if (m_dialog)
        m_dialog->Slider()->setValue(position);
}

void TransferDialogWindow::WaitForEnd(int ms)
{
    if (m_dialog)
        m_dialog->WaitForEnd(ms);
}

void TransferDialogWindow::Close()
{
    if (m_dialog)
        delete m_dialog;
}

} // namespace yax::gui
