// The modal run of a registered bound dialog.
#include "gui/notebook/QtBoundDialogHost.h"

#include "gui/notebook/BoundDialogWindow.h"
#include "options/binding/Bindings.h"

namespace yax::gui {

int QtBoundDialogHost::RunModal(int dialogId)
{
    auto it = m_builders.find(dialogId);
    if (it == m_builders.end()) {
        Confirmed = false;
        return 0;
    }
    BoundDialogWindow dialog(dialogId, it->second(), m_owner);
    dialog.exec();
    int result = dialog.result();
    dialog.Destroy();
    return result;
}

} // namespace yax::gui
