// The program's start-up and shutdown work around the message loop: loading the
// standard options, the work posted once the loop runs, and what is undone at the end.
#pragma once

namespace yax {

// Loads the standard options file (defaults when it cannot be used), applies the line
// settings to the open port and creates the terminal screen.
void SessionLoadOptions();

// The start-up work once the windows exist: timers of the main client, the connection
// timer's start, the logfile name, the window options, the capture buffer, the readme
// and the start-up script.
void SessionStartupWork();

// The shutdown work before the port is closed.
void SessionShutdownWork();

} // namespace yax
