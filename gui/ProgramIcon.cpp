// The icon is compiled into the program from resources/icons.
#include "gui/ProgramIcon.h"

static void InitIconResource()
{
    // The resource lives in a static library: make sure the linker keeps it.
    Q_INIT_RESOURCE(yax);
}

namespace yax::gui {

QIcon ProgramIcon()
{
    static bool loaded = (InitIconResource(), true);
    (void)loaded;
    return QIcon(QStringLiteral(":/icons/yax.png"));
}

} // namespace yax::gui
