// The decoder thread and its queued calls into the window.
#include "taps/gif/ui/GifViewer.h"

#include <QMetaObject>

namespace yax::gif::ui {

GifViewer::GifViewer(TapEventSource& events, std::function<void()> stop, int paletteMode, int refreshMode)
    : m_feed(events, m_state), m_decoder(m_bitmap, m_state, m_feed, *this), m_stop(std::move(stop))
{
    m_state.PaletteMode = paletteMode;
    m_state.RefreshMode = refreshMode;
    m_window = std::make_unique<GifWindow>(m_bitmap, m_state, [this] { return m_feed.TerminalWindow(); });
}

GifViewer::~GifViewer() { Stop(); }

void GifViewer::Start()
{
    m_window->ShowWindowSized(320, 200, QStringLiteral("Waiting for GIF"), true);
    m_thread = std::thread([this] { Decode(); });
}

void GifViewer::Stop()
{
    if (!m_thread.joinable())
        return;
    if (m_stop)
        m_stop();
    m_thread.join();
}

void GifViewer::Decode()
{
    GifWindow* window = m_window.get();
    std::string name;
    while (m_feed.WaitForFile(name)) {
        const GifFileResult result = m_decoder.DecodeFile(name);
        if (!result.Fatal.empty()) {
            const QString text = QString::fromStdString(result.Fatal);
            QMetaObject::invokeMethod(window, [window, text] { window->Fatal(text); }, Qt::QueuedConnection);
            return;
        }
        if (result.IsGif) {
            const int errors = result.Errors;
            QMetaObject::invokeMethod(window, [window, errors] { window->FileDone(errors); }, Qt::QueuedConnection);
        }
    }
}

void GifViewer::PictureBuilt(const std::string& title, unsigned width, unsigned height)
{
    GifWindow* window = m_window.get();
    const QString text = QString::fromStdString(title);
    QMetaObject::invokeMethod(
        window, [window, text, width, height] { window->PictureBuilt(text, width, height); }, Qt::QueuedConnection);
}

void GifViewer::Repaint()
{
    GifWindow* window = m_window.get();
    QMetaObject::invokeMethod(window, [window] { window->Repaint(); }, Qt::QueuedConnection);
}

} // namespace yax::gif::ui
