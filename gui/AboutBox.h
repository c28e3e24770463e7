// The product information box (dialog 20038): the program icon, name and version, OK
// and Help (the introduction panel).
#pragma once

#include <QDialog>

namespace yax::gui {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent);

signals:
    void HelpRequested();
};

} // namespace yax::gui
