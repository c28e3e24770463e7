// A toolbar button.
#include "gui/status/ToolbarButton.h"

#include "gui/status/StripWidget.h"
#include "gui/status/ToolbarImages.h"
#include "gui/status/ToolbarTable.h"

#include <QMouseEvent>
#include <QPainter>

namespace yax::gui {

ToolbarButton::ToolbarButton(const ToolbarEntry& entry, QWidget* parent)
    : QAbstractButton(parent)
    , m_entry(entry)
{
    setObjectName(QString::number(entry.Command));
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(ButtonSize(), ButtonSize());
    setToolTip(QString::fromStdString(ToolbarToolTip(entry.Menu, entry.Command)));
}

void ToolbarButton::SetLarge(bool large)
{
    m_large = large;
    setFixedSize(ButtonSize(), ButtonSize());
    update();
}

const QPixmap& ToolbarButton::Image()
{
    QPixmap& image = m_large ? m_big : m_small;
    if (image.isNull())
        image = ToolbarImage(m_entry.Command + (m_large ? kLargeImageOffset : 0));
    return image;
}

bool ToolbarButton::DrawnSunken() const
{
    return isDown() || (!isEnabled() && m_entry.Pair != 0);
}

void ToolbarButton::paintEvent(QPaintEvent*)
{
    if (!m_fits)
        return;
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    if (!isEnabled())
        p.setOpacity(0.35);
    p.drawPixmap(0, 0, Image());
    p.setOpacity(1.0);
    Draw3dFrame(p, rect(), palette(), !DrawnSunken());
}

void ToolbarButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        const std::string hint = ToolbarHintText(m_entry.Menu, m_entry.Command);
        if (!m_hinting && !hint.empty()) {
            m_savedTitle = window()->windowTitle();
            m_hinting = true;
            window()->setWindowTitle(QString::fromStdString(hint));
        }
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void ToolbarButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (m_hinting) {
            m_hinting = false;
            window()->setWindowTitle(m_savedTitle);
        }
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

} // namespace yax::gui
