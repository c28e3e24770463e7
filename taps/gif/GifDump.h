// The viewer without a window: decodes every download of an event stream (or one GIF
// file) and prints one line per finished picture, for tests and for people who check
// files:
//   title="PIC.GIF 640x480x256" size=640x480 errors=0 fatal=none sha256=...
// The fingerprint covers the bitmap as palette indices, top row first, each row the
// padded width long.
#pragma once

#include "taps/gif/TapFeed.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace yax::gif {

// Events of one GIF file as a download of it would bring them: open, data, close.
class GifFileEvents : public TapEventSource {
public:
    GifFileEvents(std::string path, std::vector<uint8_t> bytes, std::size_t piece = 1024);
    bool Next(TapElement& event) override;

private:
    std::string m_path;
    std::vector<uint8_t> m_bytes;
    std::size_t m_piece;
    std::size_t m_at = 0;
    int m_step = 0;
};

// The viewer without a window: bitmap, shared state, feed and decoder on one event
// source.
struct HeadlessViewer {
    explicit HeadlessViewer(TapEventSource& events, GifViewerHooks* hooks = nullptr)
        : Feed(events, State), Decoder(Bitmap, State, Feed, hooks ? *hooks : NoHooks)
    {
    }
    // Waits for the next download and decodes it; false when the events are over.
    bool DecodeNext(GifFileResult& result);

    GifBitmap Bitmap;
    GifViewState State;
    TapFeed Feed;
    GifViewerHooks NoHooks;
    GifDecoder Decoder;
    std::string Name;   // name part of the last file
};

// The line printed for one file.
std::string DumpLine(const GifFileResult& result, const GifBitmap& bitmap);

// Decodes every file of the events and prints its line; stops at a fatal error.
// Returns 0, or 1 when a fatal error ended it.
int DumpEvents(TapEventSource& events, std::ostream& out);

// `tap_gif --dump FILE`: a file starting with "GIF" is a picture, anything else a
// recorded event stream. Returns the exit status (2: the file could not be read).
int DumpFile(const std::string& path, std::ostream& out, std::ostream& err);

} // namespace yax::gif
