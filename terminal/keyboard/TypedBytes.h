// Bytes that keys produce go to the host one by one through the typed-byte command,
// which refuses them (with a beep) while a file transfer owns the line.
#pragma once

#include <string>

namespace yax {

void SendTypedBytes(const std::string& bytes);

} // namespace yax
