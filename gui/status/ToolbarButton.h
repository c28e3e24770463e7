// One button of the toolbar: its image at (0, 0), half-toned while disabled, in a 3D
// frame that is sunken while the button is pressed, and also while it is the disabled
// member of a start/stop pair (so the pair shows what is running). Holding the right
// mouse button on it shows its menu path in the window title.
#pragma once

#include "gui/status/ToolbarTable.h"

#include <QAbstractButton>
#include <QPixmap>

namespace yax::gui {

class ToolbarButton : public QAbstractButton {
    Q_OBJECT
public:
    ToolbarButton(const ToolbarEntry& entry, QWidget* parent);

    const ToolbarEntry& Entry() const { return m_entry; }
    void SetLarge(bool large);
    int ButtonSize() const { return m_large ? 32 : 24; }
    // Whether the frame is drawn sunken now.
    bool DrawnSunken() const;
    // Whether the toolbar has room for the whole button; one that does not is not drawn.
    void SetFits(bool fits) { m_fits = fits; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QPixmap& Image();

    ToolbarEntry m_entry;
    bool m_large = false;
    bool m_fits = true;
    QPixmap m_small, m_big;
    QString m_savedTitle;
    bool m_hinting = false;
};

} // namespace yax::gui
