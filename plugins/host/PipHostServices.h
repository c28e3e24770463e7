// The services the program offers a plug-in library: the host record handed to every
// entry point, filled with the real port driver, the terminal's raw writer, the message
// boxes, the tap-aware file layer, the message pump, the user profile and the tone.
#pragma once

#include "plugins/PipAbi.h"

namespace yax {

// Zero-fills the record, then fills the version, the display handles, the current line
// rate and transfer directories, and every service.
void PipFillHost(PipHost* host);

// The display the plug-ins' dialogs belong to: anchor is non-null while the program has
// one (the application object), frameWindow is the main window's QWidget*. Both null
// (the start state) tell plug-ins to show no dialogs.
void PipSetDisplay(void* anchor, void* frameWindow);

// Files a plug-in opened through the host and left open are closed (and so let go by
// the taps and unlocked); returns how many there were. Called after every operation.
int PipCloseLeftStreams();

} // namespace yax
