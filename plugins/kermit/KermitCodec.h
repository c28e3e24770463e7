// Data encoding of the packet's DATA field: control characters, DEL and the prefix
// itself are sent as the control prefix followed by the character (control
// characters and DEL with bit 6 flipped); the high bit is kept in 8-bit mode. In 7-bit
// text mode every byte is masked to 7 bits, a line end goes out as CR LF and a
// received CR is dropped.
#pragma once

#include <cstdint>
#include <string>

namespace yax::kermit {

// Appends the encoding of one file byte (up to four characters).
void EncodeByte(uint8_t byte, int prefix, bool sevenBit, std::string& out);

// Appends the file bytes that the data characters stand for.
void DecodeData(const uint8_t* data, int n, int prefix, bool sevenBit, std::string& out);

} // namespace yax::kermit
