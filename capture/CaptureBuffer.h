// The scroll-back store itself: a fixed block that keeps the text of the session with
// its line ends, drops every other control byte, lets a BS erase what the current line
// stored, and drops its oldest quarter when it runs full. It knows nothing of locks, the
// logfile or the desktop; Capture.cpp owns the one instance and serialises access to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace yax {

class CaptureBuffer {
public:
    // Called for every quarter dropped, with the number of bytes the contents moved down.
    using DiscardListener = void (*)(std::size_t moved);

    // Smallest capacity the buffer ever has.
    static constexpr std::size_t kMinCapacity = 16;

    bool Allocated() const { return m_block != nullptr; }
    const char* Data() const { return m_block.get(); }
    std::size_t Used() const { return m_end; }
    std::size_t Capacity() const { return m_capacity; }
    int Column() const { return m_column; }
    // Bytes dropped from the front since the block was first allocated (quarters,
    // shrinking, clearing). A position plus this count names a byte for good, so a
    // reader on another thread can tell where text it saw has moved.
    uint64_t Dropped() const { return m_dropped; }

    void SetDiscardListener(DiscardListener listener) { m_onDiscard = listener; }

    // Filters and stores n bytes, dropping the oldest quarter whenever the block fills.
    // Returns whether a line end (CR, LF or FF) was stored.
    bool Append(const char* data, std::size_t n);

    // Replaces the block by one of newCapacity bytes (at least kMinCapacity), keeping
    // the newest contents: all of it when it fits, else capacity - capacity/4 bytes.
    // Returns false, keeping the old block, when the new one cannot be had.
    bool Resize(std::size_t newCapacity);

    // Forgets the contents (the block stays).
    void Clear();

    // Space left for unfiltered bytes, and storing them (used when a file is loaded).
    std::size_t Free() const { return m_capacity - m_end; }
    char* FreeSpace() { return m_block.get() + m_end; }
    void CommitRaw(std::size_t n);

    // Releases the block.
    void Release();

    // Tracking of what arrives after a point in time: Mark() starts it; TakeSinceMark()
    // returns the bytes stored since then that are still in the buffer and stops it.
    void Mark();
    std::string TakeSinceMark();

private:
    void Store(char c);
    void DiscardQuarter();
    void WriteEndMarker();

    std::unique_ptr<char[]> m_block;     // m_capacity bytes plus two for the end marker
    std::size_t m_capacity = 0;
    std::size_t m_end = 0;               // bytes held
    uint64_t m_dropped = 0;              // bytes dropped from the front so far
    int m_column = 0;                    // characters stored since the last line end
    std::optional<std::size_t> m_mark;   // where the bytes stored since Mark() begin
    DiscardListener m_onDiscard = nullptr;
};

} // namespace yax
