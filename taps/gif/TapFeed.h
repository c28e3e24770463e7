// The viewer's side of a tap queue: events in, the bytes of one downloaded file at a
// time out. WaitForFile passes over everything up to the next download's open event
// (remembering the terminal from hello events); TapGetByte then hands out the bytes of
// its data events until a close or seek event ends the file's data.
#pragma once

#include "taps/TapRecords.h"
#include "taps/gif/GifDecoder.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace yax::gif {

// One queue element: the packet header's fields and the bytes that followed it.
struct TapElement {
    uint32_t Code = 0;
    int64_t Length = 0;       // byte count; for a seek the offset
    int64_t Value = 0;        // the byte of a single-byte read
    std::vector<uint8_t> Bytes;
};

// Where events come from: a tap queue or a recorded stream.
class TapEventSource {
public:
    virtual ~TapEventSource() = default;
    // Waits for the next event; false when no more will ever come.
    virtual bool Next(TapElement& event) = 0;
};

class TapFeed : public GifByteSource {
public:
    TapFeed(TapEventSource& source, GifViewState& state) : m_source(source), m_state(state) {}

    // Skips events up to the next open-for-writing event and returns the name part of
    // its file (no directory, no extension); false when the events are over.
    bool WaitForFile(std::string& namePart);
    int TapGetByte() override;

    // The terminal named by the last hello event, 0 before one came.
    uint32_t TerminalWindow() const { return m_terminal; }

    // "dir/PIC.GIF" -> "PIC".
    static std::string NamePart(const std::string& path);

private:
    void TakeHello(const TapElement& event);

    TapEventSource& m_source;
    GifViewState& m_state;
    TapElement m_current;
    TapElement m_pending;          // an open event that ended the previous file
    bool m_hasPending = false;
    std::size_t m_read = 0;
    bool m_fileOver = true;
    std::atomic<uint32_t> m_terminal{0};
};

} // namespace yax::gif
