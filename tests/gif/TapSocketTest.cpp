// The viewer's tap queue with the terminal's real sending side on the other end: the
// first free socket is taken, files arrive one connection each, a connection that ends
// without a close event ends its file, and Stop() ends a waiting reader.
#include "GifTestStreams.h"
#include "GifWriter.h"

#include "options/Options.h"
#include "support/TempDir.h"
#include "taps/TapQueue.h"
#include "taps/gif/GifDump.h"
#include "taps/gif/TapSocketEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>

namespace yax::gif::test {
namespace {

class TapSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied before setenv, because setenv may overwrite the string that getenv
        // returned.
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_old = old ? old : "";
        m_hadOld = old != nullptr;
        ::setenv("XDG_RUNTIME_DIR", m_dir.Path().c_str(), 1);
        OptionsReset(Opt);
        Opt.StartTaps = 0;
    }
    void TearDown() override
    {
        if (m_hadOld)
            ::setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

    // What the tap-aware file layer sends for one received file; `close` false leaves
    // out the close event, as for a file whose open failed.
    static void Send(const std::string& name, const std::vector<uint8_t>& file, bool close = true)
    {
        // Writes are sent in 1024-byte pieces: a 2500-byte file goes as 1024, 1024 and 452.
        TapConnect(name);
        const std::string open = TapOpenRecord(name, static_cast<long>(file.size()));
        TapNotify(open.data(), static_cast<int64_t>(open.size()), kTapOpenWrite);
        for (std::size_t at = 0; at < file.size(); at += 1024)
            TapNotify(file.data() + at, static_cast<int64_t>(std::min<std::size_t>(1024, file.size() - at)), kTapWrite);
        if (close)
            TapNotify(nullptr, 0, kTapClose);
        TapDisconnect();
    }

    yax::test::TempDir m_dir;
    std::string m_old;
    bool m_hadOld = false;
};

TEST_F(TapSocketTest, TakesTheFirstFreeSocket)
{
    TapSocketEvents a, b;
    std::string error;
    ASSERT_TRUE(a.Listen(error)) << error;
    ASSERT_TRUE(b.Listen(error)) << error;
    // The second listener finds index 0 taken and moves on to index 1.
    EXPECT_EQ(a.Socket().Index, 0);
    EXPECT_EQ(b.Socket().Index, 1);
    // Socket index 0 is named A under YAX/TRANSFER.TAP in the runtime directory.
    EXPECT_EQ(a.Socket().Path, m_dir.Path() + "/YAX/TRANSFER.TAP/A");
}

TEST_F(TapSocketTest, DownloadsArriveAsPictures)
{
    TapSocketEvents events;
    std::string error;
    ASSERT_TRUE(events.Listen(error)) << error;

    std::mutex lock;
    std::string out;
    int lines = 0;
    // The reader runs on its own thread, because DecodeNext waits for socket data. `lock` guards
    // `out` and `lines` between the two threads.
    std::thread reader([&] {
        HeadlessViewer viewer(events);
        GifFileResult result;
        while (viewer.DecodeNext(result)) {
            if (!result.Picture)
                continue;
            std::lock_guard<std::mutex> guard(lock);
            out += DumpLine(result, viewer.Bitmap) + "\n";
            ++lines;
        }
    });

    const auto first = WriteGif(Pattern(50, 40, 256, 1));
    const auto second = WriteGif(Pattern(20, 11, 256, 2));
    const std::vector<uint8_t> text = {'n', 'o', ' ', 'g', 'i', 'f'};
    Send("/home/u/DOWNLOAD/FIRST.GIF", first);
    Send("/home/u/DOWNLOAD/NOTES.TXT", text);
    // CUT.GIF has no close event, so its connection ending must end the file and still give a
    // picture.
    Send("/home/u/DOWNLOAD/CUT.GIF", std::vector<uint8_t>(first.begin(), first.begin() + 900), false);
    Send("/home/u/DOWNLOAD/SECOND.GIF", second);
    EXPECT_TRUE(TapDrain(5000));
    // Waits up to ten seconds for the three picture lines, since NOTES.TXT gives no picture and so
    // no line.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (lines == 3 || std::chrono::steady_clock::now() > until)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Stop makes the waiting DecodeNext return false, and only then can the reader thread be
    // joined.
    events.Stop();
    reader.join();

    std::ostringstream expected;
    // The expected text comes from a recording of the same three GIFs in 1024-byte pieces. The
    // text file is left out because it adds no dump line.
    RecordedEvents recorded(Record([&] {
        std::vector<TapElement> all = Download("/home/u/DOWNLOAD/FIRST.GIF", first, 1024);
        for (const auto& e : Download("/home/u/DOWNLOAD/CUT.GIF", std::vector<uint8_t>(first.begin(), first.begin() + 900), 1024))
            all.push_back(e);
        for (const auto& e : Download("/home/u/DOWNLOAD/SECOND.GIF", second, 1024))
            all.push_back(e);
        return all;
    }()));
    DumpEvents(recorded, expected);
    EXPECT_EQ(out, expected.str());
    EXPECT_NE(out.find("title=\"SECOND.GIF 20x11x256\""), std::string::npos) << out;
}

TEST_F(TapSocketTest, StopEndsAWaitingReader)
{
    TapSocketEvents events;
    std::string error;
    ASSERT_TRUE(events.Listen(error)) << error;
    const std::string path = events.Socket().Path;
    std::thread reader([&] {
        TapElement e;
        // No one sends anything, so Next blocks until Stop, and must then report no event.
        EXPECT_FALSE(events.Next(e));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    events.Stop();
    reader.join();
}

} // namespace
} // namespace yax::gif::test
