// Where a received file goes and what happens when one of its name is already there:
// the local name below the receive path, mail packets routed to their own directory,
// the If-File-Exists choice (ask, new name, resume, skip, overwrite), opening and
// closing the output file through the tap-aware layer. A name the remote side sends is
// kept inside the receive directory: absolute names, ".." parts and device names are
// refused like a skipped file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace yax {

// YMODEM block 0 / ZMODEM ZFILE data: the name, a zero byte, the length as decimal text
// (further fields ignored). Uses Transfer.PathPrefix, Conversion and Management; sets
// LocalName, OpenMode, ResumeFlag, ExpectedSize, ResumePosition and Output.
// Returns 0 (opened, or an empty name: nothing to open) or -1 (skip the file).
int OpenReceivedFile(const uint8_t* block, std::size_t length);

// The XMODEM form: name is the file chosen for the receive. Returns 0 (opened) or -1
// (the receive fails).
int OpenXmodemFile(const std::string& name);

// Writes received bytes to the output file. Returns 0, or -1 when the write failed
// (an error message names the file and the reason).
int WriteReceivedFile(const void* bytes, std::size_t count);

// Closes the output file: 0, or -1 with the status "File close ERROR". The file is
// closed afterwards in any case.
int CloseReceivedFile();

// Moves a name below the download directory with a mail-packet extension into the
// mail download directory.
void RouteMailFile(std::string& name);

// Writes 1, 2, ... over the end of the name until no such file exists: 0, or -1 when
// no free name was found.
int MakeNewName(std::string& name);

// Whether a name sent by the remote side may be placed below the receive directory:
// relative, no "." or ".." part, no empty part, no control characters.
bool SafeReceivedName(const std::string& name);

} // namespace yax
