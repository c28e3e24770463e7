// The program's life: reading the command line, preparing the program's home, opening
// the line, building the main window, running the event loop and shutting down.
#pragma once

#include <string>

namespace yax::gui {

// The whole program; returns the process exit code.
int RunApplication(int argc, char** argv);

} // namespace yax::gui
