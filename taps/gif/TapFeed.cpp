// Reading a download's bytes out of the tap events.
#include "taps/gif/TapFeed.h"

#include <algorithm>
#include <cstring>

namespace yax::gif {

std::string TapFeed::NamePart(const std::string& path)
{
    // Both slash kinds count as separators, so "dir\PIC.GIF" and "dir/PIC.GIF" both give "PIC".
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // Only the last dot is cut, and not at position 0: "a.b.gif" gives "a.b", while ".gif" stays
    // whole.
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

void TapFeed::TakeHello(const TapElement& event)
{
    // A hello with fewer than 4 bytes leaves the terminal as it was; otherwise its first 4 bytes
    // are taken in host byte order.
    if (event.Bytes.size() >= 4) {
        uint32_t window;
        std::memcpy(&window, event.Bytes.data(), 4);
        m_terminal = window;
    }
}

bool TapFeed::WaitForFile(std::string& namePart)
{
    TapElement event;
    for (;;) {
        // An open event that TapGetByte saw while ending the previous file is handled first, so
        // that download is not lost.
        if (m_hasPending) {
            event = std::move(m_pending);
            m_hasPending = false;
        } else if (!m_source.Next(event)) {
            return false;
        }
        if (event.Code == kTapHello) {
            TakeHello(event);
        } else if (event.Code == kTapOpenWrite) {
            // The open record: the name, a zero byte, the size text.
            const auto zero = std::find(event.Bytes.begin(), event.Bytes.end(), uint8_t(0));
            namePart = NamePart(std::string(event.Bytes.begin(), zero));
            // Resetting here makes TapGetByte fetch fresh data events for this file; data and
            // close events seen before the open are skipped.
            m_current = TapElement{};
            m_read = 0;
            m_fileOver = false;
            return true;
        }
    }
}

int TapFeed::TapGetByte()
{
    // The loop continues past empty write events, so a byte is returned only from a data event
    // that has one.
    while (m_read >= m_current.Bytes.size()) {
        // Once the file is over, every call returns -1 until WaitForFile opens the next file.
        if (m_fileOver)
            return -1;
        // Each finished data event with bytes is counted once; this count sets the repaint rate,
        // and the buffer is freed before the next event.
        if (!m_current.Bytes.empty()) {
            ++m_state.EventsConsumed;
            m_current.Bytes.clear();
            m_current.Bytes.shrink_to_fit();
        }
        m_read = 0;
        TapElement event;
        if (!m_source.Next(event)) {
            m_fileOver = true;
            return -1;
        }
        switch (event.Code) {
        case kTapWrite:
            m_current = std::move(event);
            break;
        case kTapClose:
        // A seek ends the file's data just as a close does.
        case kTapSeek:
            m_fileOver = true;
            break;
        case kTapHello:
            TakeHello(event);
            break;
        case kTapOpenWrite:
            // A download whose open failed gets no close event; the next file's open
            // then ends it, and starts the next picture.
            m_pending = std::move(event);
            m_hasPending = true;
            m_fileOver = true;
            break;
        // Other codes, such as single-byte reads, are passed over and carry no data.
        default:
            break;
        }
    }
    // Bytes are uint8_t, so the result is always 0..255 and never clashes with -1.
    return m_current.Bytes[m_read++];
}

} // namespace yax::gif
