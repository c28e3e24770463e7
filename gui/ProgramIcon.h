// The program's icon, shown by the frame window, the task list and the about box.
#pragma once

#include <QIcon>

namespace yax::gui {

QIcon ProgramIcon();

} // namespace yax::gui
