// Dialogs of the program get a title bar with a close button but no maximise button: a
// dialog laid out for its controls has nothing to show in a larger window. Installed
// once on the application, it sets the window hints of every dialog before it is first
// shown.
#pragma once

#include <QObject>

namespace yax::gui {

class DialogDecorations : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace yax::gui
