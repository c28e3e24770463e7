// The capture (scroll-back) buffer and the logfile: the one road by which received text,
// traces and headers are recorded. The buffer is a fixed block of CaptureSizeK KB that
// drops its oldest quarter when full; every reader and writer goes through the capture
// lock, because the browse window reads it from its own thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace yax {

// Appends len bytes (len -1: up to the terminating NUL) to the open logfile, unfiltered,
// and to the capture buffer, where only text, TAB, ESC and the line ends are kept.
void CaptureAppend(const char* text, int len);

// While one exists (on the main thread), CaptureAppend gathers what it is given and
// hands it to the logfile and the buffer in one piece when the last one ends, when the
// gathering is full, or before anything else on the main thread uses the buffer or
// changes the logfile: the same bytes in the same order, for one lock and one filter
// run instead of one per call. The browse window, on its own thread, sees the text
// when it is handed over. A receive pass holds one, as it records a chunk per line.
class CaptureBatch {
public:
    CaptureBatch();
    ~CaptureBatch();
    CaptureBatch(const CaptureBatch&) = delete;
    CaptureBatch& operator=(const CaptureBatch&) = delete;
};

// Hands over what a batch has gathered so far (nothing when there is none).
void CaptureFlushPending();

// Brings the buffer to the capacity CaptureSizeK asks for, keeping its newest contents;
// allocates it the first time. The option is set back to the capacity in KB. When the
// memory cannot be had, the program ends with exit code 99 after an error box.
void CaptureResize();

// The capacity in bytes a CaptureSizeK value gives (16 for a value that is not positive).
std::size_t CaptureCapacityFor(int32_t sizeK);

// Stops the browse window and empties the buffer.
void CaptureClear();

// Writes the contents to name (created or replaced); true when all of it was written.
bool CaptureSaveTo(const std::string& name);

// Appends the file's bytes unfiltered, as many as fit. Without a name the user picks
// one in LogPath; cancelling does nothing. A file that cannot be opened shows "Can't
// open file". Returns whether a file was read.
bool CaptureLoad(const std::optional<std::string>& name);

// Lets the user edit the contents with the editor program, then loads the result in
// their place; what arrived while the editor ran is kept after it.
void CaptureEdit();

// Prints the contents on the printer the Printer option names.
void CapturePrint();

// Bytes held, and whether there are none.
long CaptureUsed();
bool CaptureEmpty();
// Capacity in bytes (0 before the first CaptureResize).
std::size_t CaptureCapacity();

// Releases the buffer at program end.
void CaptureFree();

// Read access for other threads (the browse window): holds the capture lock for its
// lifetime, so the contents neither move nor go away meanwhile. Keep it short-lived.
class CaptureReader {
public:
    CaptureReader();
    const char* Data() const;   // nullptr before the buffer exists
    std::size_t Size() const;
    std::size_t Capacity() const;
    // Bytes dropped from the front so far: Dropped() + position names a byte for good.
    uint64_t Dropped() const;

private:
    std::unique_lock<std::mutex> m_lock;
};

} // namespace yax
