// Packing and unpacking tap packets.
#include "taps/gif/TapStream.h"

#include <cstring>

namespace yax::gif {

namespace {

// Hello and open records are small; data events are at most kTapMaxData bytes, but a
// recording from another build may use larger ones, so the bound is generous.
constexpr int64_t kMaxPacketBytes = int64_t(16) << 20;

} // namespace

bool CarriesBytes(uint32_t code)
{
    // Seeks carry the offset and single-byte reads their value instead; every other
    // event (unknown ones too) is followed by Length bytes.
    return code != kTapSeek && code != kTapGetByte;
}

std::vector<uint8_t> PackElement(const TapElement& element)
{
    TapPacketHeader header{};
    header.Code = element.Code;
    header.Length = CarriesBytes(element.Code) ? static_cast<int64_t>(element.Bytes.size()) : element.Length;
    header.Value = element.Value;
    const std::size_t count = CarriesBytes(element.Code) ? element.Bytes.size() : 0;
    std::vector<uint8_t> packet(sizeof header + count);
    std::memcpy(packet.data(), &header, sizeof header);
    if (count)
        std::memcpy(packet.data() + sizeof header, element.Bytes.data(), count);
    return packet;
}

bool RecordedEvents::Next(TapElement& event)
{
    if (m_at == m_bytes.size())
        return false;
    TapPacketHeader header;
    if (m_bytes.size() - m_at < sizeof header) {
        m_clean = false;
        m_at = m_bytes.size();
        return false;
    }
    std::memcpy(&header, m_bytes.data() + m_at, sizeof header);
    std::size_t count = 0;
    if (CarriesBytes(header.Code)) {
        if (header.Length < 0 || header.Length > kMaxPacketBytes
            || static_cast<uint64_t>(header.Length) > m_bytes.size() - m_at - sizeof header) {
            m_clean = false;
            m_at = m_bytes.size();
            return false;
        }
        count = static_cast<std::size_t>(header.Length);
    }
    const uint8_t* data = m_bytes.data() + m_at + sizeof header;
    event.Code = header.Code;
    event.Length = header.Length;
    event.Value = header.Value;
    event.Bytes.assign(data, data + count);
    m_at += sizeof header + count;
    return true;
}

bool EventChain::Next(TapElement& event)
{
    for (; m_at < m_sources.size(); ++m_at)
        if (m_sources[m_at]->Next(event))
            return true;
    return false;
}

} // namespace yax::gif
