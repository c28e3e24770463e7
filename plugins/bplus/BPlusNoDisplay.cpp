// No windows: the plug-in built without a display (the test library).
#include "plugins/bplus/BPlusDisplay.h"

namespace yax::bplus {

bool ShowSettingsDialog(PipHost*, BPlusSettings&)
{
    return false;
}

std::function<std::unique_ptr<ProgressView>()> ProgressWindowFactory(PipHost*)
{
    return {};
}

} // namespace yax::bplus
