// The protocol engines built into the program. Each engine's folder provides a
// registration function that is called here.
#include "transfer/TransferEngine.h"
#include "transfer/engines/FrameEngines.h"

namespace yax {

void RegisterBuiltinEngines()
{
    RegisterModemEngines();
}

} // namespace yax
