// The page of a dialog id.
#include "gui/notebook/PageBuilders.h"

namespace yax::gui {

QWidget* BuildNotebookPage(int dialogId, QWidget* parent)
{
    switch (dialogId) {
    case 20001: return BuildSerialPage(parent);
    case 20002: return BuildTerminalPage(parent);
    case 20003: return BuildModemPage(parent);
    case 20004: return BuildTransferPage(parent);
    case 20005: return BuildEmulationPage(parent);
    case 20006: return BuildPathPage(parent);
    case 20007: return BuildSafetyPage(parent);
    case 20008: return BuildMacrosPage(parent);
    case 20009: return BuildWindowPage(parent);
    case 20010: return BuildCapturePage(parent);
    case 20011: return BuildTimingPage(parent);
    default: return nullptr;
    }
}

} // namespace yax::gui
