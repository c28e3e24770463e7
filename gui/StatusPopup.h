// The transient status popup (dialog 20035): a frameless bar with one centred text
// (control 20680) over the main window, which closes by itself. There is at most one;
// showing a text while it is up replaces its text and starts its time again. It never
// takes the keyboard focus.
#pragma once

#include <QFrame>
#include <QTimer>

class QLabel;

namespace yax::gui {

class StatusPopup : public QFrame {
    Q_OBJECT
public:
    explicit StatusPopup(QWidget* over);

    void Show(const QString& text, int ms);
    QString Text() const;

private:
    QLabel* m_label;
    QTimer m_timer;
};

} // namespace yax::gui
