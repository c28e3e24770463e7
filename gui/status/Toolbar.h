// The toolbar ("ToolWindow") above the terminal: a row of square buttons, 24 or 32
// pixels (LargeToolbar), one per command of the toolbar table with gaps between the
// groups. A button runs its command; its enabled state follows the command's menu
// item. A double click on the free background opens the Window settings page.
#pragma once

#include "gui/status/StripWidget.h"

#include <QList>

#include <functional>

class QAction;

namespace yax::gui {

class ToolbarButton;

class Toolbar : public StripWidget {
    Q_OBJECT
public:
    explicit Toolbar(QWidget* parent);

    int StripHeight() const override { return m_large ? 38 : 30; }
    bool Large() const { return m_large; }
    void SetLarge(bool large);

    // ToolbarEnable.
    void Enable(int command, bool enabled);
    // Takes each button's enabled state from its menu item and keeps following it.
    void MirrorMenu(const std::function<QAction*(int)>& actionOf);

    ToolbarButton* Button(int command) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Layout();

    QList<ToolbarButton*> m_buttons;
    bool m_large = false;
};

} // namespace yax::gui
