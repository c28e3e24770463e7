// The frame window's saved position ("Yaxlink " / "WindowPos" in the user profile, the
// desktop's own geometry record): restored at start-up with the title bar kept on the
// screen, saved at exit unless the frame is minimised.
#pragma once

#include <QRect>

class QWidget;

namespace yax {
class Desktop;
}

namespace yax::gui {

constexpr const char* kProfileApp = "Yaxlink ";
constexpr const char* kWindowPosKey = "WindowPos";

// A frame whose top edge lies above the available area moves down so that its title
// bar can be seen; its size does not change.
QRect CorrectedFrame(const QRect& frame, const QRect& available);

// Restores the saved position; false when there is none or it cannot be used.
bool RestoreWindowPos(QWidget* frame, Desktop& desktop);
void SaveWindowPos(QWidget* frame, Desktop& desktop);
// The first-start placement: a default size centred on the screen.
void CenterOnScreen(QWidget* frame);

} // namespace yax::gui
