// Tap events as packets: a TapPacketHeader and, for the codes that carry bytes, Length
// bytes. A recorded stream is the packets as they came off the socket, one after the
// other.
#pragma once

#include "taps/gif/TapFeed.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace yax::gif {

// Codes whose Length counts bytes that follow the header.
bool CarriesBytes(uint32_t code);

// The packet for an element (what the terminal writes), for tests and recordings.
std::vector<uint8_t> PackElement(const TapElement& element);

// Reads the packets of a recorded stream held in memory. A packet cut short, or one
// claiming more bytes than one packet may hold, ends the stream.
class RecordedEvents : public TapEventSource {
public:
    explicit RecordedEvents(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    bool Next(TapElement& event) override;
    // Whether the stream ended at a packet boundary.
    bool Clean() const { return m_clean; }

private:
    std::vector<uint8_t> m_bytes;
    std::size_t m_at = 0;
    bool m_clean = true;
};

// One source after the other: a picture file given on the command line, then the
// queue.
class EventChain : public TapEventSource {
public:
    void Add(TapEventSource& source) { m_sources.push_back(&source); }
    bool Next(TapElement& event) override;

private:
    std::vector<TapEventSource*> m_sources;
    std::size_t m_at = 0;
};

} // namespace yax::gif
