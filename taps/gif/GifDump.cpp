// The headless viewer behind `tap_gif --dump`.
#include "taps/gif/GifDump.h"

#include "taps/gif/Sha256.h"
#include "taps/gif/TapStream.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>

namespace yax::gif {

// A piece size of 0 is raised to 1, so every data step in Next moves m_at forward; with 0 it would
// emit empty writes forever.
GifFileEvents::GifFileEvents(std::string path, std::vector<uint8_t> bytes, std::size_t piece)
    : m_path(std::move(path)), m_bytes(std::move(bytes)), m_piece(piece == 0 ? 1 : piece)
{
}

// Each call fills one event and steps through three stages: the open record, then the data in
// pieces, then a close; after the close it returns false.
bool GifFileEvents::Next(TapElement& event)
{
    event = TapElement{};
    if (m_step == 0) {
        m_step = 1;
        event.Code = kTapOpenWrite;
        event.Bytes.assign(m_path.begin(), m_path.end());
        event.Bytes.push_back(0);
        // The open record is the path, a zero byte, the size text and a zero byte;
        // TapFeed::WaitForFile takes the name from the bytes before the first zero.
        const std::string size = "0000000";
        event.Bytes.insert(event.Bytes.end(), size.begin(), size.end());
        event.Bytes.push_back(0);
        event.Length = static_cast<int64_t>(event.Bytes.size());
        return true;
    }
    if (m_step == 1) {
        if (m_at < m_bytes.size()) {
            // Example: 2500 bytes with pieces of 1024 give writes of 1024, 1024 and 452 bytes,
            // then the close.
            const std::size_t n = std::min(m_piece, m_bytes.size() - m_at);
            event.Code = kTapWrite;
            event.Bytes.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at),
                               m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at + n));
            event.Length = static_cast<int64_t>(n);
            m_at += n;
            return true;
        }
        m_step = 2;
        event.Code = kTapClose;
        return true;
    }
    return false;
}

bool HeadlessViewer::DecodeNext(GifFileResult& result)
{
    // WaitForFile sets Name to the name part of the next opened file; false means the events are
    // over and nothing is decoded.
    if (!Feed.WaitForFile(Name))
        return false;
    result = Decoder.DecodeFile(Name);
    return true;
}

std::string DumpLine(const GifFileResult& result, const GifBitmap& bitmap)
{
    // The bitmap's lock is held for the whole line, so the width, height and hashed pixels all
    // come from one state of the bitmap.
    std::lock_guard<std::mutex> lock(bitmap.Lock());
    const std::vector<uint8_t> pixels = bitmap.TopDownIndices();
    std::string line = "title=\"" + result.Title + "\" size=" + std::to_string(bitmap.PaddedWidth()) + "x"
                       + std::to_string(bitmap.Height()) + " errors=" + std::to_string(result.Errors) + " fatal=";
    line += result.Fatal.empty() ? "none" : "\"" + result.Fatal + "\"";
    line += " sha256=" + Sha256::Hex(pixels.data(), pixels.size());
    return line;
}

int DumpEvents(TapEventSource& events, std::ostream& out)
{
    HeadlessViewer viewer(events);
    GifFileResult result;
    // The same result object is reused; DecodeFile returns a new one for each file, so nothing
    // carries over between files.
    while (viewer.DecodeNext(result)) {
        // A file that built no picture and had no fatal error prints no line at all.
        if (result.Picture || !result.Fatal.empty())
            out << DumpLine(result, viewer.Bitmap) << '\n';
        // The line for the fatal file is printed first; later files are then never decoded.
        if (!result.Fatal.empty())
            return 1;
    }
    return 0;
}

int DumpFile(const std::string& path, std::ostream& out, std::ostream& err)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "tap_gif: " << path << ": " << std::strerror(errno) << '\n';
        return 2;
    }
    // The whole file is read into memory before any decoding starts.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        err << "tap_gif: " << path << ": " << std::strerror(errno) << '\n';
        return 2;
    }
    // Only the first three bytes decide: "GIF" means one picture wrapped in made-up open, data and
    // close events; anything else is read as recorded packets.
    if (bytes.size() >= 3 && std::memcmp(bytes.data(), "GIF", 3) == 0) {
        GifFileEvents events(path, std::move(bytes));
        return DumpEvents(events, out);
    }
    RecordedEvents events(std::move(bytes));
    const int status = DumpEvents(events, out);
    // A stream cut inside a packet is only reported on err; the exit status stays the one
    // DumpEvents returned.
    if (!events.Clean())
        err << "tap_gif: " << path << ": the event stream ends inside a packet\n";
    return status;
}

} // namespace yax::gif
