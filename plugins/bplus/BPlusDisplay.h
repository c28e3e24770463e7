// The plug-in's windows, seen from the exports: the settings dialog and the progress
// window. The plug-in library links the Qt implementation (gui/); a build without a
// display links BPlusNoDisplay.cpp, which has none. With a null anchor in the host
// record no window is made either way.
#pragma once

#include "plugins/PipAbi.h"
#include "plugins/bplus/BPlusProgress.h"
#include "plugins/bplus/BPlusSettings.h"

#include <functional>
#include <memory>

namespace yax::bplus {

// Dialog 100 "Compuserve Options", modal over the host's frame window; true on OK with
// the edited values in `settings`.
bool ShowSettingsDialog(PipHost* host, BPlusSettings& settings);
// What makes the progress window for an exchange; empty when there is no display.
std::function<std::unique_ptr<ProgressView>()> ProgressWindowFactory(PipHost* host);

} // namespace yax::bplus
