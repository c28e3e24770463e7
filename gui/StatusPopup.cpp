// The status popup.
#include "gui/StatusPopup.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace yax::gui {

StatusPopup::StatusPopup(QWidget* over)
    : QFrame(over), m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("20035"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_label->setObjectName(QStringLiteral("20680"));
    m_label->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 16, 6);
    layout->addWidget(m_label);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QObject::deleteLater);
}

void StatusPopup::Show(const QString& text, int ms)
{
    QWidget* focus = QApplication::focusWidget();
    m_label->setText(text);
    adjustSize();
    QWidget* over = parentWidget();
    move((over->width() - width()) / 2, (over->height() - height()) / 2);
    show();
    raise();
    m_timer.start(ms);
    if (focus && QApplication::focusWidget() != focus)
        focus->setFocus(Qt::OtherFocusReason);
}

QString StatusPopup::Text() const { return m_label->text(); }

} // namespace yax::gui
