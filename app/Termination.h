// A termination signal has arrived (SIGTERM, SIGHUP, SIGINT). Work that waits in a loop
// of its own before the event loop runs (the device probe at start-up) gives up when it
// sees it, so that the signal ends the program at once.
#pragma once

#include <csignal>

namespace yax {

extern volatile std::sig_atomic_t TerminationRequested;

} // namespace yax
