// The protocol engines built into the program. Each engine's folder provides a
// registration function that is called here.
#include "transfer/TransferEngine.h"

namespace yax {

void RegisterBuiltinEngines()
{
}

} // namespace yax
