// The viewer program's two threads: the window thread (Qt's) and the decoder thread,
// which waits for downloads on the event source, decodes them into the shared bitmap
// and tells the window through queued calls.
#pragma once

#include "taps/gif/GifDecoder.h"
#include "taps/gif/TapFeed.h"
#include "taps/gif/ui/GifWindow.h"

#include <functional>
#include <memory>
#include <thread>

namespace yax::gif::ui {

class GifViewer : public GifViewerHooks {
public:
    // stop() makes a waiting events.Next() return false (it may be empty for a source
    // that ends by itself).
    GifViewer(TapEventSource& events, std::function<void()> stop, int paletteMode, int refreshMode);
    ~GifViewer() override;

    GifWindow& Window() { return *m_window; }
    GifViewState& State() { return m_state; }
    GifBitmap& Bitmap() { return m_bitmap; }
    uint32_t Terminal() const { return m_feed.TerminalWindow(); }

    // Shows the waiting window and starts the decoder thread.
    void Start();
    // Ends the decoder thread.
    void Stop();

    void PictureBuilt(const std::string& title, unsigned width, unsigned height) override;
    void Repaint() override;

private:
    void Decode();

    GifBitmap m_bitmap;
    GifViewState m_state;
    TapFeed m_feed;
    GifDecoder m_decoder;
    std::function<void()> m_stop;
    std::unique_ptr<GifWindow> m_window;
    std::thread m_thread;
};

} // namespace yax::gif::ui
