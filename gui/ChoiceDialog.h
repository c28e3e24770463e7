// The three-way choice (dialog 20036): a text (control 20680) and up to three buttons
// (20190, 20191, 20192) labelled by the caller; an empty label hides its button.
#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

namespace yax::gui {

class ChoiceDialog : public QDialog {
    Q_OBJECT
public:
    ChoiceDialog(QWidget* parent, const QString& title, const QString& text, const QString& a,
                 const QString& b, const QString& c);

    // 0, 1 or 2 for the button pressed, -1 when the dialog was closed otherwise.
    int Run();

private:
    int m_chosen = -1;
};

} // namespace yax::gui
