// The browse window's thread: worker-thread slot 0 serves the capture's requests
// (16 end, 17 new line, 18 reloaded, 19 activate, 20 moved) and the input of its window
// (keys, scroll bar, size, mouse marks, the find bar) from its queue, keeps the view's
// state, reads the capture under the capture lock, and hands each new page to its
// surface, which draws it on this thread and shows it in the window. The window system
// of the program implements the surface; the thread never waits for the main thread.
#pragma once

#include "app/ThreadCtl.h"
#include "capture/browse/BrowseSearch.h"
#include "capture/browse/BrowseView.h"

#include <functional>
#include <memory>
#include <string>

namespace yax {

class CodePageMap;

// The window of the browse thread. Open, Activate, Copy, Found and Close are asked of
// the window system without waiting for it; Draw runs on the thread and may take its
// time, since the capture lock is not held meanwhile.
class BrowseSurface {
public:
    virtual ~BrowseSurface() = default;
    // Create and show the window for a page of cols x rows cells; the window answers
    // with kBrowseInOpened and the rows its height holds.
    virtual void Open(int cols, int rows) = 0;
    virtual void Draw(const BrowsePage& page) = 0;
    virtual void Activate() = 0;
    // Put the text (UTF-8) on the clipboard; append: after the text already there.
    virtual void Copy(const std::string& text, bool append) = 0;
    virtual void Found(FindOutcome outcome) = 0;
    // Close the window; the thread ends.
    virtual void Close() = 0;
};

// Input of the browse window, posted to the thread's queue with BrowsePostInput.
constexpr int kBrowseInOpened = 100;   // arg: rows the window holds
constexpr int kBrowseInRows = 101;     // arg: rows after a size change
constexpr int kBrowseInScroll = 102;   // arg: BrowseScrollArg
constexpr int kBrowseInMark = 103;     // arg: BrowseMarkArg
constexpr int kBrowseInPattern = 104;  // the find text changed (BrowseSetFindText)
constexpr int kBrowseInFind = 105;     // arg: 1 next, 0 previous
constexpr int kBrowseInClose = 106;    // Esc or the window's close button

long BrowseScrollArg(BrowseScroll cmd, int pos);
long BrowseMarkArg(MarkKind kind, CellPos a, CellPos b, bool append);

// Posts window input to the running browse thread (dropped when none runs).
void BrowsePostInput(int code, long arg = 0);
// The find bar's text in screen bytes and the fold table of its case setting.
void BrowseSetFindText(std::string pattern, const FoldTable& fold);

// The thread function of slot 0: serves the queue until request 16 or the window is
// closed, then closes the surface.
void BrowseThreadMain(ThreadQueue& queue, BrowseSurface& surface, const CodePageMap& codePage);

// Installs the browse window of the program: makes slot 0 the browse thread, whose
// surface the factory makes (on the main thread, as the window is started), and links
// the capture to it. An empty factory uninstalls it.
using BrowseSurfaceFactory = std::function<std::unique_ptr<BrowseSurface>()>;
void InstallBrowseWindow(BrowseSurfaceFactory factory);

// 8092: brings a running browse window to the front, or starts it.
void CommandBrowse();
// 8129: shows the file README.DOC from its start in the browse window (the capture is
// cleared and loaded with it first).
void CommandShowReadme();

} // namespace yax
