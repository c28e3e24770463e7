// The tap-aware file layer: every file a protocol engine or a plug-in sends or
// receives is opened, read, written, positioned and closed through these calls, which
// copy each step to the running taps (taps/TapQueue.h) as it happens:
//   XferOpen    connect the taps, hello, open event (code 0 "rb", code 1 "wb"/"ab";
//               "ab" then sends the existing contents as data events)
//   XferRead    code 4 with the bytes read, after the read
//   XferWrite   code 3 with the bytes, before the write
//   XferSeek    code 6 with the offset, before the seek
//   XferGetByte code 5 with the value read (or -1), after the read
//   XferClose   code 7, the taps are let go, then the file is closed
// The stream is an ordinary stdio stream; files open for writing are kept from other
// writers and readers of this program by an exclusive lock.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace yax {

// mode: "rb", "wb" or "ab" (a trailing "+" is accepted). sizeHint: the size announced
// for a received file (0 unknown); a read open announces the file's real size.
// Returns null when the file cannot be opened (errno tells why).
std::FILE* XferOpen(const std::string& name, const char* mode, long sizeHint);
std::size_t XferRead(void* buffer, std::size_t size, std::size_t count, std::FILE* file);
std::size_t XferWrite(const void* buffer, std::size_t size, std::size_t count, std::FILE* file);
// origin: SEEK_SET, SEEK_CUR or SEEK_END. Returns fseek's result.
int XferSeek(std::FILE* file, long offset, int origin);
long XferTell(std::FILE* file);
int XferGetByte(std::FILE* file);
// Returns 0, or EOF when the data could not be written out.
int XferClose(std::FILE* file);

} // namespace yax
