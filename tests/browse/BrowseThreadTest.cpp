// The browse thread against the real capture: it opens at the newest data, serves the
// capture's requests and its window's input in order, keeps reading correctly while
// the main thread appends and the capture drops its oldest quarters, copies marks, and
// ends on request 16 (clearing the capture) or when its window closes.
#include "app/ThreadCtl.h"
#include "capture/Capture.h"
#include "capture/browse/BrowseThread.h"
#include "options/Options.h"
#include "tests/support/ScriptedDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace yax {
namespace {

using namespace std::chrono_literals;

// The window side of the thread, recording what the thread asks of it.
class RecordingSurface : public BrowseSurface {
public:
    explicit RecordingSurface(int rows) : m_rows(rows) {}

    void Open(int, int) override { BrowsePostInput(kBrowseInOpened, m_rows); }
    void Draw(const BrowsePage& page) override
    {
        std::lock_guard lock(m);
        pages.push_back(page);
        changed.notify_all();
    }
    void Activate() override
    {
        std::lock_guard lock(m);
        ++activations;
        changed.notify_all();
    }
    void Copy(const std::string& text, bool append) override
    {
        std::lock_guard lock(m);
        copies.push_back((append ? "+" : "") + text);
        changed.notify_all();
    }
    void Found(FindOutcome outcome) override
    {
        std::lock_guard lock(m);
        found.push_back(outcome);
        changed.notify_all();
    }
    void Close() override
    {
        std::lock_guard lock(m);
        closed = true;
        changed.notify_all();
    }

    template <typename Pred>
    bool WaitFor(Pred pred)
    {
        std::unique_lock lock(m);
        return changed.wait_for(lock, 10s, [&] { return pred(); });
    }
    std::string TopRow()
    {
        std::lock_guard lock(m);
        std::string row = pages.back().Cells[0];
        return row.erase(row.find_last_not_of(' ') + 1);
    }

    std::mutex m;
    std::condition_variable changed;
    std::vector<BrowsePage> pages;
    std::vector<std::string> copies;
    std::vector<FindOutcome> found;
    int activations = 0;
    bool closed = false;

private:
    int m_rows;
};

// The surface the thread owns: it forwards to one the test keeps, which outlives it.
class ForwardingSurface : public BrowseSurface {
public:
    explicit ForwardingSurface(RecordingSurface& to) : m_to(to) {}
    void Open(int cols, int rows) override { m_to.Open(cols, rows); }
    void Draw(const BrowsePage& page) override { m_to.Draw(page); }
    void Activate() override { m_to.Activate(); }
    void Copy(const std::string& text, bool append) override { m_to.Copy(text, append); }
    void Found(FindOutcome outcome) override { m_to.Found(outcome); }
    void Close() override { m_to.Close(); }

private:
    RecordingSurface& m_to;
};

class BrowseThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OptionsReset(Opt);
        Opt.CaptureSizeK = 4;
        CaptureResize();
        InstallBrowseWindow([this] {
            surfaces.push_back(std::make_unique<RecordingSurface>(10));
            surface = surfaces.back().get();
            return std::make_unique<ForwardingSurface>(*surface);
        });
    }
    void TearDown() override
    {
        ThreadCtl(kThreadStop, 0, 0);
        InstallBrowseWindow(nullptr);
        CaptureFree();
    }
    static void AppendLines(int from, int to)
    {
        for (int i = from; i < to; ++i) {
            std::string line = "Line " + std::to_string(i) + "\r\n";
            CaptureAppend(line.c_str(), -1);
        }
    }
    // Waits until the thread has drawn a page after everything posted so far.
    void Settle()
    {
        std::size_t before;
        {
            std::lock_guard lock(surface->m);
            before = surface->pages.size();
        }
        ThreadCtl(18, 0, 0);
        ASSERT_TRUE(surface->WaitFor([&] { return surface->pages.size() > before; }));
    }

    test::ScriptedDesktop desktop;
    std::vector<std::unique_ptr<RecordingSurface>> surfaces;
    RecordingSurface* surface = nullptr;
};

TEST_F(BrowseThreadTest, OpensAtTheNewestDataAndFollowsNewLines)
{
    AppendLines(0, 50);
    CommandBrowse();
    ASSERT_TRUE(surface);
    Settle();
    EXPECT_EQ("Line 40", surface->TopRow());
    AppendLines(50, 52);   // each line sends request 17
    Settle();
    EXPECT_EQ("Line 42", surface->TopRow());
    CommandBrowse();       // running: brought to the front
    EXPECT_TRUE(surface->WaitFor([&] { return surface->activations == 1; }));
}

TEST_F(BrowseThreadTest, ReadsSafelyWhileTheMainThreadAppendsAndDrops)
{
    AppendLines(0, 50);
    CommandBrowse();
    Settle();
    // The main thread appends thousands of lines (the 4 KB capture drops its oldest
    // quarter again and again) while the browse thread scrolls and draws.
    for (int i = 0; i < 3000; ++i) {
        AppendLines(50 + i, 51 + i);
        BrowsePostInput(kBrowseInScroll, BrowseScrollArg(i % 3 ? BrowseScroll::LineUp : BrowseScroll::PageDown, 0));
        if (i % 500 == 0)
            BrowsePostInput(kBrowseInScroll, BrowseScrollArg(BrowseScroll::Track, (i / 7) % 1000));
    }
    BrowsePostInput(kBrowseInScroll, BrowseScrollArg(BrowseScroll::End, 0));
    Settle();
    EXPECT_EQ("Line 3040", surface->TopRow());
    std::lock_guard lock(surface->m);
    for (const BrowsePage& page : surface->pages) {
        // Every page drawn is whole lines of the capture as it was at that moment.
        for (const std::string& row : page.Cells) {
            std::string r = row.substr(0, row.find_last_not_of(' ') + 1);
            EXPECT_TRUE(r.empty() || r.rfind("Line ", 0) == 0) << r;
        }
        EXPECT_LE(page.Bar.Position, page.Bar.Maximum);
    }
}

TEST_F(BrowseThreadTest, CopiesMarksAndFindsText)
{
    AppendLines(0, 20);
    CaptureAppend("key: Value\r\n", -1);
    CommandBrowse();
    Settle();
    BrowsePostInput(kBrowseInMark, BrowseMarkArg(MarkKind::Stream, {5, 9}, {9, 9}, false));
    BrowsePostInput(kBrowseInMark, BrowseMarkArg(MarkKind::Rectangle, {0, 7}, {4, 8}, true));
    ASSERT_TRUE(surface->WaitFor([&] { return surface->copies.size() == 2; }));
    EXPECT_EQ("Value", surface->copies[0]);
    EXPECT_EQ("+Line\nLine", surface->copies[1]);

    BrowsePostInput(kBrowseInScroll, BrowseScrollArg(BrowseScroll::Home, 0));
    BrowseSetFindText("line 15", IdentityFold());
    BrowsePostInput(kBrowseInFind, 1);
    ASSERT_TRUE(surface->WaitFor([&] { return surface->found.size() == 1; }));
    EXPECT_EQ(FindOutcome::NotFound, surface->found[0]) << "case matters with the identity fold";
    FoldTable fold = IdentityFold();
    for (int c = 'A'; c <= 'Z'; ++c)
        fold[static_cast<std::size_t>(c)] = static_cast<uint8_t>(c + 32);
    BrowseSetFindText("line 15", fold);
    BrowsePostInput(kBrowseInFind, 1);
    ASSERT_TRUE(surface->WaitFor([&] { return surface->found.size() == 2; }));
    EXPECT_EQ(FindOutcome::Found, surface->found[1]);
    Settle();
    std::lock_guard lock(surface->m);
    const BrowsePage& page = surface->pages.back();
    bool current = false;
    for (int r = 0; r < page.Rows; ++r)
        if (page.Cells[static_cast<std::size_t>(r)].rfind("Line 15", 0) == 0)
            current = page.Marks[static_cast<std::size_t>(r)][0] == kCellCurrentMatch;
    EXPECT_TRUE(current);
}

TEST_F(BrowseThreadTest, EndsWhenTheCaptureIsClearedOrTheWindowCloses)
{
    AppendLines(0, 5);
    CommandBrowse();
    Settle();
    CaptureClear();
    EXPECT_TRUE(surface->WaitFor([&] { return surface->closed; })) << "closed before the capture was cleared";
    EXPECT_EQ(0, ThreadCtl(kThreadQuery, 0, 0));

    CommandBrowse();
    Settle();
    BrowsePostInput(kBrowseInClose);
    ASSERT_TRUE(surface->WaitFor([&] { return surface->closed; }));
    for (int i = 0; i < 1000 && ThreadCtl(kThreadQuery, 0, 0); ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(0, ThreadCtl(kThreadQuery, 0, 0)) << "a thread that ended on its own is not running";
    CommandBrowse();   // starts a new one
    Settle();
    EXPECT_EQ(1, ThreadCtl(kThreadQuery, 0, 0));
}

} // namespace
} // namespace yax
