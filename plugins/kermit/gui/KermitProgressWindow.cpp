// The Kermit progress window.
#include "plugins/kermit/gui/KermitProgressWindow.h"

#include <QElapsedTimer>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace yax::kermit {

namespace {

QLabel* Field(QFormLayout* form, const char* caption, const char* id)
{
    auto* value = new QLabel;
    value->setObjectName(QString::fromLatin1(id));
    value->setMinimumWidth(320);
    form->addRow(QString::fromLatin1(caption), value);
    return value;
}

} // namespace

KermitProgressWindow::KermitProgressWindow(PipHost& host, QWidget* owner) : QDialog(owner), m_host(host)
{
    setObjectName(QStringLiteral("101"));
    setWindowTitle(QStringLiteral("Kermit V1.00"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_file = Field(form, "Filename:", "102");
    m_size = Field(form, "Filesize:", "103");
    m_count = Field(form, "Progress:", "104");
    m_mode = Field(form, "Mode:", "105");
    m_info = Field(form, "Info:", "106");
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("2"));
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    connect(m_cancel, &QPushButton::clicked, this, [this] { CancelPressed(); });
    show();
}

void KermitProgressWindow::CancelPressed()
{
    if (m_host.tone)
        m_host.tone(1000, 150);
    m_cancelled = true;
    m_cancel->setEnabled(false);
}

void KermitProgressWindow::Reset()
{
    m_file->clear();
    m_size->clear();
    m_count->clear();
    m_mode->clear();
}

void KermitProgressWindow::ShowFile(const std::string& path)
{
    m_file->setText(QString::fromLocal8Bit(path.c_str()));
}

void KermitProgressWindow::ShowSize(int64_t size)
{
    m_size->setText(size >= 0 ? QStringLiteral("%1 bytes").arg(size) : QStringLiteral("(unknown)"));
}

void KermitProgressWindow::ShowCount(int64_t bytes, int64_t size)
{
    if (size > 0)
        m_count->setText(QStringLiteral("%1 bytes sent (%2%)").arg(bytes).arg(bytes * 100 / size));
    else
        m_count->setText(QStringLiteral("%1 bytes sent").arg(bytes));
}

void KermitProgressWindow::ShowMode(const std::string& mode)
{
    m_mode->setText(QString::fromLatin1(mode.c_str()));
}

void KermitProgressWindow::ShowInfo(const std::string& info)
{
    m_info->setText(QString::fromLocal8Bit(info.c_str()));
}

void KermitProgressWindow::Linger()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1000) {
        if (m_host.pumpMessages)
            m_host.pumpMessages();
        QThread::msleep(20);
    }
}

} // namespace yax::kermit
