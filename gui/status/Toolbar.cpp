// The toolbar.
#include "gui/status/Toolbar.h"

#include "app/Commands.h"
#include "gui/status/ToolbarButton.h"
#include "gui/status/ToolbarTable.h"

#include <QAction>
#include <QMouseEvent>

namespace yax::gui {

Toolbar::Toolbar(QWidget* parent)
    : StripWidget(parent)
{
    setObjectName(QStringLiteral("ToolWindow"));
    for (const ToolbarEntry& entry : ToolbarButtons()) {
        if (entry.Command == 0)
            continue;
        auto* button = new ToolbarButton(entry, this);
        const int command = entry.Command;
        connect(button, &QAbstractButton::clicked, this, [command] { PostCommand(command); });
        m_buttons.append(button);
    }
    setFixedHeight(StripHeight());
    Layout();
}

void Toolbar::SetLarge(bool large)
{
    m_large = large;
    for (ToolbarButton* button : m_buttons)
        button->SetLarge(large);
    if (Shown())
        setFixedHeight(StripHeight());
    Layout();
}

void Toolbar::Layout()
{
    const int size = m_large ? 32 : 24;
    const int step = size + (m_large ? 8 : 6);
    const int gap = m_large ? 12 : 9;
    int x = 10;
    auto next = m_buttons.begin();
    for (const ToolbarEntry& entry : ToolbarButtons()) {
        if (entry.Command == 0) {
            x += gap;
            continue;
        }
        ToolbarButton* button = *next++;
        button->move(x, 3);
        const bool fits = x + size <= width() - 1;
        button->SetFits(fits);
        button->setVisible(fits);
        x += step;
    }
}

void Toolbar::Enable(int command, bool enabled)
{
    if (ToolbarButton* button = Button(command)) {
        button->setEnabled(enabled);
        button->update();
    }
}

void Toolbar::MirrorMenu(const std::function<QAction*(int)>& actionOf)
{
    for (ToolbarButton* button : m_buttons) {
        QAction* action = actionOf(button->Entry().Command);
        if (!action)
            continue;
        const int command = button->Entry().Command;
        Enable(command, action->isEnabled());
        connect(action, &QAction::changed, button, [this, command, action] { Enable(command, action->isEnabled()); });
    }
}

ToolbarButton* Toolbar::Button(int command) const
{
    for (ToolbarButton* button : m_buttons)
        if (button->Entry().Command == command)
            return button;
    return nullptr;
}

void Toolbar::resizeEvent(QResizeEvent* event)
{
    StripWidget::resizeEvent(event);
    Layout();
}

void Toolbar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && CommandAvailable(CmdJumpWindow))
        PostCommand(CmdJumpWindow);
    else
        StripWidget::mouseDoubleClickEvent(event);
}

} // namespace yax::gui
