// The loaded plug-in libraries: a table of 16 descriptor slots, the count of those in
// use and the one host record handed to every call. Libraries are found by the name
// pattern PIP*.so, stay loaded until the program ends and are called on the main thread
// only.
#pragma once

#include "plugins/PipAbi.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace yax {

constexpr int kPipSlots = 16;

struct PipTableRecord {
    PipDescriptor Slot[kPipSlots];
    int32_t Count;
    PipHost Host;
};

extern PipTableRecord PipTable;

int PipCount();
// The slot of a loaded plug-in, null for an index outside the loaded ones.
PipDescriptor* PipSlot(int index);

// A text field of a descriptor: the plug-in writes it and may leave it without its NUL,
// so it is never read past its field.
std::string PipText(const char* field, std::size_t size);
std::string PipName(const PipDescriptor& d);
std::string PipUploadTrigger(const PipDescriptor& d);
std::string PipDownloadTrigger(const PipDescriptor& d);
std::string PipCustomLabel(const PipDescriptor& d);

// Loads one library file: binds its exports, enters it in the next free slot and calls
// its pipIntro. Returns the slot, or -1 when the file cannot be loaded, lacks one of
// the six required exports or the table is full (nothing is touched then).
int PipLoad(const std::string& path);

// The directories searched at start-up: the current one, then the program's own.
std::vector<std::string> PipSearchDirectories();
// Loads every PIP*.so of the directories, in name order; a name loaded from an earlier
// directory is left out in a later one. Returns how many were loaded.
int PipDiscoverIn(const std::vector<std::string>& directories);
// Start-up: the search directories, then the auto-start hook into the receive dispatch.
int PipDiscover();

// Program exit: every library is let go (no pipCleanup then) and the table emptied.
void PipUnloadAll();

} // namespace yax
