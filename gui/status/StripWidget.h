// The common ground of the three strips around the terminal (toolbar, chat field and
// status line): the background in the dialog colour, framed with a raised 3D edge, and
// a height that is shown or hidden as a whole so the frame can grow or shrink by it.
#pragma once

#include <QWidget>

namespace yax::gui {

// A one-pixel 3D frame around r: raised has the light edge at the top and left.
void Draw3dFrame(QPainter& painter, const QRect& r, const QPalette& palette, bool raised);

class StripWidget : public QWidget {
    Q_OBJECT
public:
    explicit StripWidget(QWidget* parent);

    // The height the strip takes when shown.
    virtual int StripHeight() const = 0;
    // Shows or hides the strip; returns the change of the height it takes.
    int ShowStrip(bool visible);
    // The height it takes now: 0 while hidden.
    int TakenHeight() const { return m_shown ? height() : 0; }
    bool Shown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_shown = false;
};

} // namespace yax::gui
