// The line layer: the only road by which a protocol engine talks to the serial line.
// Output collects in two halves of 256 bytes and goes to the port one half (or one
// flushmo) at a time; input comes from the port driver, bytes pushed back with PortUnget
// first. Every call keeps the windows alive through TransferPoll, which is also where a
// Cancel of the user leaves the engine (TransferAbort, see TransferControl.h): an
// engine must therefore hold its resources in objects that clean up when unwound.
// With debug bit 0x80 every byte in and out is traced into the capture buffer.
#pragma once

#include <cstdint>

namespace yax {

// readline's result when nothing came in time.
constexpr int TIMEOUT = -2;

// Queues one byte for the line; a full half is written at once.
void sendline(int byte);
// Queues n bytes as sendline for each would; a block of more than a half is written in
// large pieces (the bytes go out in the same order, only in fewer writes).
void SendLineBytes(const void* bytes, int n);
// Writes what is queued, then polls. A line that refuses the write (gone, not merely
// held back by flow control) ends the transfer as failed with an error message.
void flushmo();
// Drops everything waiting on the input side.
void purgeline();
// The next byte (0..255) within tenths of a second, or TIMEOUT.
int readline(int tenths);
// The bytes readline would deliver next that are already read from the line, as one
// block, without taking them and without waiting (see PortPeekReceived); TakeLine takes
// the first n of them as n readline calls would, with their trace.
int PeekLine(const uint8_t*& data);
void TakeLine(int n);
// Queues the cancel sequence: 10 CAN, then 10 backspaces. The caller flushes.
void SendCancel();

// Forgets queued output and the trace counter: the frame calls it when a transfer starts.
void ResetLineLayer();

} // namespace yax
