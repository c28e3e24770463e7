// The browse window's thread, its link to the capture, and commands 8092 and 8129.
#include "capture/browse/BrowseThread.h"

#include "app/Startup.h"
#include "capture/BrowseLink.h"
#include "capture/Capture.h"
#include "capture/CaptureCommands.h"
#include "capture/clipboard/CodePageMap.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

namespace yax {

namespace {

// The worker-thread slot that every ThreadCtl and ThreadConfigure call in this file uses.
constexpr int kSlot = 0;
// Request sent to a running slot 0 to bring its window to the front; Serve answers it with the
// surface's Activate.
constexpr int kActivate = 19;
// Sent with kBrowseMoved; since it is not above zero, ContentsMoved puts the top at the capture's
// start and marks the top as chosen.
constexpr long kShowStart = -999999;
constexpr char kReadme[] = "README.DOC";

// Null until BrowseThreadMain stores the running thread's queue, and BrowsePostInput drops input
// while it is null; atomic because the browse thread stores it while the posting side reads it.
std::atomic<ThreadQueue*> browseQueue{nullptr};

// Guards findPattern and findFold: BrowseSetFindText writes them, and Serve copies them out under
// the same lock, so a pattern is never paired with another pattern's fold.
std::mutex findLock;
std::string findPattern;
FoldTable findFold = IdentityFold();

// Kept so that each CommandBrowse can make a fresh surface before it starts the thread.
BrowseSurfaceFactory surfaceFactory;
// The surface made for the thread being started; the thread takes it over.
std::unique_ptr<BrowseSurface> startingSurface;

// Routes the capture's link calls to worker slot 0, so the capture can ask whether the browse
// thread runs, send it requests and stop it.
class ThreadBrowseLink : public BrowseLink {
public:
    bool Running() override { return ThreadCtl(kThreadQuery, 0, kSlot) != 0; }
    void Request(int request, int arg) override { ThreadCtl(request, arg, kSlot); }
    void Stop() override { ThreadCtl(kThreadStop, 0, kSlot); }
};
ThreadBrowseLink threadLink;

// A reader without data gives an empty view, so the view's code never has to test for a null
// pointer.
CaptureView ViewOf(const CaptureReader& reader)
{
    const char* data = reader.Data();
    return {data ? std::string_view(data, reader.Size()) : std::string_view(), reader.Dropped()};
}

// Twelve bits for each coordinate of a mark.
constexpr long kCoordMask = 0xFFF;

// Reads one corner packed by BrowseMarkArg: the column starts at bit shift and the row 12 bits
// above it, so shift 3 reads bits 3 and 15, and shift 27 reads bits 27 and 39.
CellPos UnpackCell(long arg, int shift)
{
    return {static_cast<int>(arg >> shift & kCoordMask), static_cast<int>(arg >> (shift + 12) & kCoordMask)};
}

class BrowseLoop {
public:
    BrowseLoop(BrowseSurface& surface, const CodePageMap& codePage)
        : m_surface(surface), m_codePage(codePage),
          m_view(std::max(Startup.Columns, 20), std::max(Startup.Rows, 5))
    {
    }

    void Run(ThreadQueue& queue)
    {
        // The window answers with kBrowseInOpened, which sets m_opened; until then nothing is
        // painted.
        m_surface.Open(m_view.Cols(), m_view.Rows());
        for (;;) {
            ThreadRequest r = queue.Next();
            // Everything that waits is served before one page is drawn for all of it.
            do {
                if (!Serve(r)) {
                    m_surface.Close();
                    return;
                }
            } while (queue.TryNext(r));
            if (m_repaint && m_opened)
                Paint();
        }
    }

private:
    // Serves one request; false when the thread is to end.
    bool Serve(const ThreadRequest& r)
    {
        switch (r.Request) {
        case kThreadRequestEnd:
        // Both requests return false, so Run closes the surface either way.
        case kBrowseInClose: return false;
        case kBrowseNewLine: WithCapture([&](const CaptureView& c) { m_view.NewLine(c); }); break;
        case kBrowseReloaded: m_repaint = true; break;
        case kActivate: m_surface.Activate(); break;
        case kBrowseMoved: WithCapture([&](const CaptureView& c) { m_view.ContentsMoved(r.Argument, c); }); break;
        // The reported rows are applied before Open places the top, so the last page is reckoned
        // for the window's real height.
        case kBrowseInOpened:
            m_opened = true;
            WithCapture([&](const CaptureView& c) {
                m_view.SetRows(static_cast<int>(r.Argument), c);
                m_view.Open(c);
            });
            break;
        case kBrowseInRows: WithCapture([&](const CaptureView& c) { m_view.SetRows(static_cast<int>(r.Argument), c); }); break;
        case kBrowseInScroll: {
            // Undoes BrowseScrollArg: the low four bits hold the command and the rest the slider
            // position, so 8005 gives command 5 (Position) at 500.
            auto cmd = static_cast<BrowseScroll>(r.Argument & 0xF);
            int pos = static_cast<int>(r.Argument >> 4);
            WithCapture([&](const CaptureView& c) { m_view.Scroll(cmd, pos, c); });
            break;
        }
        case kBrowseInMark: CopyMark(r.Argument); break;
        case kBrowseInPattern:
        case kBrowseInFind: {
            // The pattern is copied under the lock and used unlocked, so BrowseSetFindText never
            // waits for a search.
            std::string pattern;
            FoldTable fold;
            {
                std::lock_guard lock(findLock);
                pattern = findPattern;
                fold = findFold;
            }
            m_view.SetPattern(std::move(pattern), fold);
            // A pattern request only stores the text; a find request also searches, forward when
            // the argument is nonzero, and reports the outcome to the surface.
            if (r.Request == kBrowseInFind) {
                FindOutcome outcome = FindOutcome::NotFound;
                WithCapture([&](const CaptureView& c) { outcome = m_view.Find(r.Argument != 0, c); });
                m_surface.Found(outcome);
            }
            m_repaint = true;
            break;
        }
        default: break;
        }
        return true;
    }

    template <typename F>
    void WithCapture(F f)
    {
        // The reader lives only for this call, so the capture is read no longer than the view's
        // work needs; every use marks the page for repainting.
        CaptureReader reader;
        f(ViewOf(reader));
        m_repaint = true;
    }

    void CopyMark(long arg)
    {
        // Undoes BrowseMarkArg: bits 0 and 1 hold the kind and bit 2 the append flag, and the two
        // corners follow.
        auto kind = static_cast<MarkKind>(arg & 3);
        bool append = (arg >> 2 & 1) != 0;
        std::string text;
        {
            CaptureReader reader;
            text = m_view.MarkedText(kind, UnpackCell(arg, 3), UnpackCell(arg, 27), ViewOf(reader));
        }
        // An empty mark leaves the clipboard untouched.
        if (text.empty())
            return;
        // Each row in the desktop's characters; the line ends stay line ends.
        std::string utf8;
        std::size_t from = 0;
        for (;;) {
            std::size_t end = text.find('\n', from);
            // substr with npos takes the rest, so the last row is converted whole; "ab\ncd"
            // becomes ToUtf8("ab") + "\n" + ToUtf8("cd").
            utf8 += m_codePage.ToUtf8(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
            if (end == std::string::npos)
                break;
            utf8 += '\n';
            from = end + 1;
        }
        m_surface.Copy(utf8, append);
        m_repaint = true;
    }

    void Paint()
    {
        m_repaint = false;
        BrowsePage page;
        {
            CaptureReader reader;
            page = m_view.Page(ViewOf(reader));
        }
        // Drawing takes its time: the capture is free again meanwhile.
        m_surface.Draw(page);
    }

    BrowseSurface& m_surface;
    const CodePageMap& m_codePage;
    BrowseView m_view;
    bool m_opened = false;
    bool m_repaint = false;
};

} // namespace

long BrowseScrollArg(BrowseScroll cmd, int pos)
{
    // Puts the command in the low four bits and the position, clamped to 0..1000, above them;
    // Position (5) at 500 gives 5 | 8000 = 8005.
    return static_cast<long>(cmd) | static_cast<long>(std::clamp(pos, 0, 1000)) << 4;
}

long BrowseMarkArg(MarkKind kind, CellPos a, CellPos b, bool append)
{
    // Clamping each coordinate to 0..4095 keeps it inside its 12-bit field; column 10 and row 2 of
    // the first corner give 80 and 65536.
    auto coord = [](int v) { return static_cast<long>(std::clamp(v, 0, static_cast<int>(kCoordMask))); };
    return static_cast<long>(kind) | (append ? 4L : 0L) | coord(a.Col) << 3 | coord(a.Row) << 15 |
           coord(b.Col) << 27 | coord(b.Row) << 39;
}

void BrowsePostInput(int code, long arg)
{
    // Loaded once, so the null check and the post use the same queue.
    if (ThreadQueue* q = browseQueue.load())
        q->Post({code, arg});
}

void BrowseSetFindText(std::string pattern, const FoldTable& fold)
{
    std::lock_guard lock(findLock);
    findPattern = std::move(pattern);
    findFold = fold;
}

void BrowseThreadMain(ThreadQueue& queue, BrowseSurface& surface, const CodePageMap& codePage)
{
    // Stored before the loop, so input the window posts after Open reaches this queue.
    browseQueue.store(&queue);
    BrowseLoop(surface, codePage).Run(queue);
}

void InstallBrowseWindow(BrowseSurfaceFactory factory)
{
    surfaceFactory = std::move(factory);
    // An empty factory frees slot 0, and it removes the capture's link only when that link is
    // threadLink, so a link installed elsewhere stays.
    if (!surfaceFactory) {
        ThreadConfigure(kSlot, nullptr);
        if (TheBrowseLink() == &threadLink)
            InstallBrowseLink(nullptr);
        return;
    }
    ThreadConfigure(kSlot, [](ThreadQueue& queue) {
        // The pending surface is taken over; with none (no factory, or the factory gave null) the
        // thread function returns at once.
        std::unique_ptr<BrowseSurface> surface = std::move(startingSurface);
        if (!surface)
            return;
        const CodePageMap codePage = ScreenCodePage();
        BrowseThreadMain(queue, *surface, codePage);
    });
    InstallBrowseLink(&threadLink);
}

void CommandBrowse()
{
    // A running window is only brought forward; no new surface is made.
    if (ThreadCtl(kThreadQuery, 0, kSlot)) {
        ThreadCtl(kActivate, 0, kSlot);
        return;
    }
    // The window system's part is made here, on the main thread; the thread takes it.
    startingSurface = surfaceFactory ? surfaceFactory() : nullptr;
    // startingSurface must be set before the start, because the thread function takes it when it
    // begins.
    ThreadCtl(kThreadStart, 0, kSlot);
}

void CommandShowReadme()
{
    CommandCaptureClear(false);
    CaptureLoad(std::string(kReadme));
    CommandBrowse();
    // Sent after the start, so the view shows README.DOC from its first line rather than its last
    // page.
    ThreadCtl(kBrowseMoved, kShowStart, kSlot);
}

} // namespace yax
