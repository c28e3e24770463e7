// The XMODEM/YMODEM block layer: the block as it goes on the line, the YMODEM
// file-information block 0, the padding of a short last block and the chopping of pad
// bytes on receipt. Pure functions, so the rules are tested without a line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yax {

constexpr int kXmodemShortBlock = 128;
constexpr int kXmodemLongBlock = 1024;

// Start character, number, complement, data, then CRC-16 (high byte first) or the
// checksum. `mask` is and-ed into everything but the data.
std::vector<uint8_t> BuildXmodemBlock(const uint8_t* data, int length, int number, bool crc, uint8_t mask = 0xFF);

// Block 0 in 128 bytes. `base` is the name as sent; `length` the file's length
// (the text is left out when 0); filesLeft and bytesLeft count this file too. The
// information length (name, NUL, text, NUL) goes to *infoLength; *forceLong is set
// when the text reaches byte 125 and the file's data must go in 1024-byte blocks.
std::vector<uint8_t> BuildBlockZero(const std::string& base, long length, int filesLeft, long bytesLeft,
                                    int* infoLength, bool* forceLong);

// The part of a local name after its last "/", "\" or ":" (a ":" counts as "\").
std::string SentName(const std::string& localName);

// Pads buf[got..length) after a short read: with 0x1A when the last byte read is
// 0x00, otherwise with 0x00, so that a chopping receiver finds the true end.
void PadBlock(uint8_t* buf, int got, int length);

// The bytes of a last block to keep when its pad bytes are chopped (at least 1);
// the whole block when it does not end in 0x00 or 0x1A.
int ChoppedLength(const uint8_t* buf, int length);

} // namespace yax
