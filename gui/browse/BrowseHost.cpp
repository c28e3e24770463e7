// The browse window's host and the surface of the browse thread.
#include "gui/browse/BrowseHost.h"

#include "app/Desktop.h"
#include "app/Startup.h"
#include "app/ThreadCtl.h"
#include "capture/browse/BrowseThread.h"
#include "capture/clipboard/CodePageMap.h"
#include "gui/WindowPos.h"
#include "gui/browse/BrowsePicture.h"
#include "gui/browse/BrowseWindow.h"
#include "gui/notebook/CellSizes.h"
#include "options/Options.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>

namespace yax::gui {

namespace {

constexpr int kPlacementOffset = 10;

// The colours of the browse page: the window's text on its background, found text on
// a marker yellow, the current match in the selection colours.
CellPalette BrowsePalette()
{
    const QPalette pal = QApplication::palette();
    CellPalette colours = ScreenPalette();
    colours[0] = pal.color(QPalette::Base).rgb();
    colours[1] = pal.color(QPalette::Text).rgb();
    colours[2] = QColor(0xff, 0xe0, 0x66).rgb();
    colours[3] = QColor(Qt::black).rgb();
    colours[4] = pal.color(QPalette::Highlight).rgb();
    colours[5] = pal.color(QPalette::HighlightedText).rgb();
    return colours;
}

// The terminal's cell size, within the sizes the painter draws.
FontCell BrowseCell()
{
    return {std::clamp(static_cast<int>(Opt.FontWidth), kMinCellWidth, kMaxCellWidth),
            std::clamp(static_cast<int>(Opt.FontHeight), kMinCellHeight, kMaxCellHeight)};
}

// The surface of one run of the browse thread. It draws on the thread and queues
// everything else to the host on the main thread; the host outlives the thread.
class QtBrowseSurface : public BrowseSurface {
public:
    QtBrowseSurface(BrowseHost* host, int session, std::unique_ptr<CellPainter> painter)
        : m_host(host), m_session(session), m_picture(std::move(painter))
    {
    }

    void Open(int cols, int rows) override
    {
        Queue([h = m_host, s = m_session, cols, rows] { h->OpenWindow(s, cols, rows); });
    }
    void Draw(const BrowsePage& page) override
    {
        int drawn = m_picture.Draw(page);
        Queue([h = m_host, s = m_session, image = m_picture.Image(), page, drawn] {
            h->ShowPage(s, image, page, drawn);
        });
    }
    void Activate() override { Queue([h = m_host, s = m_session] { h->ActivateWindow(s); }); }
    void Copy(const std::string& text, bool append) override
    {
        Queue([h = m_host, text, append] { h->CopyText(text, append); });
    }
    void Found(FindOutcome outcome) override
    {
        Queue([h = m_host, s = m_session, outcome] { h->ShowFound(s, outcome); });
    }
    void Close() override { Queue([h = m_host, s = m_session] { h->CloseWindow(s); }); }

private:
    template <typename F>
    void Queue(F f)
    {
        QMetaObject::invokeMethod(m_host, std::move(f), Qt::QueuedConnection);
    }

    BrowseHost* m_host;
    int m_session;
    BrowsePicture m_picture;
};

} // namespace

BrowseHost::BrowseHost(QWidget* main) : m_main(main)
{
    InstallBrowseWindow([this]() -> std::unique_ptr<BrowseSurface> {
        // Made on the main thread: the font is resolved here, then drawn with there.
        auto painter = std::make_unique<CellPainter>(BrowseCell(), ScreenCodePage(), BrowsePalette());
        return std::make_unique<QtBrowseSurface>(this, ++m_session, std::move(painter));
    });
}

BrowseHost::~BrowseHost()
{
    Shutdown();
    InstallBrowseWindow(nullptr);
}

void BrowseHost::Shutdown()
{
    ThreadCtl(kThreadStop, 0, 0);
    DestroyWindow();
}

void BrowseHost::OpenWindow(int session, int cols, int rows)
{
    if (session != m_session)
        return;
    DestroyWindow();
    m_window = new BrowseWindow(BrowseCell(), cols, rows, ScreenCodePage());
    m_windowSession = session;
    bool restored = false;
    if (auto saved = TheDesktop().ProfileRead(kProfileApp, kBrowsePosKey); saved && !saved->empty()) {
        QByteArray bytes(reinterpret_cast<const char*>(saved->data()), static_cast<qsizetype>(saved->size()));
        restored = m_window->restoreGeometry(bytes);
    }
    if (!restored && m_main) {
        const QPoint at = m_main->frameGeometry().topLeft() + QPoint(kPlacementOffset, kPlacementOffset);
        m_window->move(at);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // The rows the window's height holds decide the page.
    BrowsePostInput(kBrowseInOpened, m_window->RowsForHeight(m_window->height()));
    emit WindowOpened();
}

void BrowseHost::ShowPage(int session, const QImage& image, const BrowsePage& page, int rowsDrawn)
{
    if (session != m_windowSession || !m_window)
        return;
    m_rowsDrawn = rowsDrawn;
    m_pageText = page.Cells;
    m_window->ShowPage(image, page.Bar);
}

void BrowseHost::ActivateWindow(int session)
{
    if (session != m_windowSession || !m_window)
        return;
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

void BrowseHost::CopyText(const std::string& text, bool append)
{
    Desktop& d = TheDesktop();
    std::string copied = text;
    if (append && d.ClipboardHasText()) {
        std::string old = d.ClipboardText();
        if (!old.empty())
            copied = old + "\n" + text;
    }
    d.SetClipboardText(copied);
}

void BrowseHost::ShowFound(int session, FindOutcome outcome)
{
    if (session == m_windowSession && m_window)
        m_window->ShowFound(outcome);
}

void BrowseHost::CloseWindow(int session)
{
    if (session == m_windowSession)
        DestroyWindow();
}

void BrowseHost::SavePosition()
{
    if (!m_window || m_window->isMinimized())
        return;
    QByteArray bytes = m_window->saveGeometry();
    TheDesktop().ProfileWrite(kProfileApp, kBrowsePosKey, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void BrowseHost::DestroyWindow()
{
    if (!m_window)
        return;
    SavePosition();
    m_window->AllowClose();
    m_window->close();
    delete m_window.data();
    m_windowSession = -1;
    emit WindowClosed();
}

} // namespace yax::gui
