// Sending key bytes through the typed-byte command.
#include "terminal/keyboard/TypedBytes.h"

#include "app/Commands.h"

#include <cstdint>

namespace yax {

void SendTypedBytes(const std::string& bytes)
{
    for (char c : bytes)
        ExecCommand(CmdSendTypedByte, static_cast<uint8_t>(c));
}

} // namespace yax
