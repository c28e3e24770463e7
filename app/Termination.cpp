// The termination flag.
#include "app/Termination.h"

namespace yax {

volatile std::sig_atomic_t TerminationRequested = 0;

} // namespace yax
