// Event streams as a download brings them: hello and open, data in any pieces, other
// codes in between, files that are no GIF, seeks, opens without a close, recordings cut
// short; the repaint rate; `tap_gif --dump` on real files.
#include "GifTestStreams.h"
#include "GifWriter.h"

#include "taps/gif/GifDump.h"
#include "taps/gif/TapRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace yax::gif::test {
namespace {

// The event lists are appended in the order given, so separate downloads become one recorded
// session.
std::vector<TapElement> Join(std::initializer_list<std::vector<TapElement>> parts)
{
    std::vector<TapElement> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The elements are recorded into packet bytes and replayed through DumpEvents, just as a saved
// session would be. The dump text is returned, and the exit status is stored only when `status` is
// given.
std::string DumpOf(const std::vector<TapElement>& elements, int* status = nullptr)
{
    RecordedEvents events(Record(elements));
    std::ostringstream out;
    const int rc = DumpEvents(events, out);
    if (status)
        *status = rc;
    return out.str();
}

// Each dumped picture ends in a newline, so this counts dump lines.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(TapFeed, NamePart)
{
    // The directory is cut at '/' or '\\' and the last extension is removed, while a dot inside a
    // directory name is not treated as an extension.
    EXPECT_EQ(TapFeed::NamePart("/home/u/DOWNLOAD/PIC.GIF"), "PIC");
    EXPECT_EQ(TapFeed::NamePart("a.b.gif"), "a.b");
    EXPECT_EQ(TapFeed::NamePart("dir.x/noext"), "noext");
    EXPECT_EQ(TapFeed::NamePart("C:\\DL\\CAT.GIF"), "CAT");
}

TEST(TapFeed, OneLinePerDownloadedPictureWithItsName)
{
    const auto a = WriteGif(Pattern(10, 4, 256, 1));
    const auto b = WriteGif(Pattern(6, 9, 256, 2));
    // Piece sizes of 7 and 300 bytes show that the dump does not depend on how the data is split.
    // Widths are padded to 4 (10 gives 12, 6 gives 8), and the title is the name part followed by
    // ".GIF".
    const std::string text = DumpOf(Join({Download("/d/FIRST.GIF", a, 7), Download("/d/second.gif", b, 300)}));
    ASSERT_EQ(Lines(text), 2) << text;
    EXPECT_NE(text.find("title=\"FIRST.GIF 12x4x256\" size=12x4 errors=0 fatal=none"), std::string::npos) << text;
    EXPECT_NE(text.find("title=\"second.GIF 8x9x256\" size=8x9"), std::string::npos) << text;
}

TEST(TapFeed, UploadsAndOtherCodesArePassedOver)
{
    const auto gif = WriteGif(Pattern(10, 4, 256, 1));
    const std::string alone = DumpOf(Download("/d/P.GIF", gif, 50));
    // An upload of a GIF (code 0, code 4 data) is not shown; codes 4 and 5 and unknown
    // codes amid a download are skipped.
    std::vector<TapElement> upload{Hello(1), OpenWrite("/u/UP.GIF"), Bare(kTapClose)};
    // The upload is a hello, an open for reading, one read event carrying the whole GIF, and a
    // close.
    upload[1].Code = kTapOpenRead;
    TapElement read = Data(gif, 0, gif.size());
    read.Code = kTapRead;
    upload.insert(upload.begin() + 2, read);
    std::vector<TapElement> download = Download("/d/P.GIF", gif, 50);
    // A get-byte event, a read event and an unknown code 99 are placed among the download's data
    // events. The dump must then match the plain download byte for byte.
    download.insert(download.begin() + 3, Bare(kTapGetByte, 1, 65));
    download.insert(download.begin() + 5, read);
    download.insert(download.begin() + 6, Bare(99));
    EXPECT_EQ(DumpOf(Join({upload, download})), alone);
}

TEST(TapFeed, AFileThatIsNoGifLeavesThePictureShown)
{
    const auto gif = WriteGif(Pattern(10, 4, 256, 1));
    // The text holds ',', ';' and '!', which are GIF block bytes, but it has no GIF signature.
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ',', ';', '!'};
    RecordedEvents events(Record(Join({Download("/d/P.GIF", gif, 50), Download("/d/README.TXT", text, 3)})));
    HeadlessViewer viewer(events);
    GifFileResult r;
    ASSERT_TRUE(viewer.DecodeNext(r));
    const auto shown = viewer.Bitmap.TopDownIndices();
    ASSERT_TRUE(viewer.DecodeNext(r));
    EXPECT_EQ(viewer.Name, "README");
    EXPECT_FALSE(r.IsGif);
    EXPECT_TRUE(viewer.Bitmap.Present());
    EXPECT_EQ(viewer.Bitmap.TopDownIndices(), shown);
    // Both files have been taken, so the stream has nothing left.
    EXPECT_FALSE(viewer.DecodeNext(r));
}

TEST(TapFeed, SeekEndsTheFileData)
{
    const auto gif = WriteGif(Pattern(40, 30, 256, 3));
    std::vector<uint8_t> cut(gif.begin(), gif.begin() + 600);
    const std::string partial = DumpOf(Download("/d/P.GIF", cut, 100));
    // A repositioning after 600 bytes: what comes after it is not this picture's data.
    std::vector<TapElement> seeked = Download("/d/P.GIF", gif, 100);
    // The seek goes after the hello, the open and six 100-byte data events, which is 600 bytes in
    // all. The result must then match a file cut at 600 bytes.
    seeked.insert(seeked.begin() + 2 + 6, Bare(kTapSeek, 300));
    EXPECT_EQ(DumpOf(seeked), partial);
}

TEST(TapFeed, AnOpenWithoutCloseEndsThePreviousFile)
{
    GifPicture small = Pattern(30, 20, 2, 1);
    small.GlobalBits = 1;
    const auto a = WriteGif(small);
    const auto b = WriteGif(Pattern(6, 9, 256, 2));
    std::vector<TapElement> first = Download("/d/A.GIF", a, 10);
    first.resize(2 + 6);   // hello, open, six data events; no close
    const std::string text = DumpOf(Join({first, Download("/d/B.GIF", b, 10)}));
    // A's six 10-byte data events hold its first 60 bytes, so the next open must end A exactly as
    // a 60-byte file with a close would.
    EXPECT_EQ(text, DumpOf(Join({Download("/d/A.GIF", std::vector<uint8_t>(a.begin(), a.begin() + 60), 10),
                                 Download("/d/B.GIF", b, 10)})));
    EXPECT_EQ(Lines(text), 2);
}

TEST(TapFeed, HelloNamesTheTerminal)
{
    // A second hello arrives inside the open file, before its close.
    RecordedEvents events(Record({Hello(1234), OpenWrite("X.GIF"), Hello(777), Bare(kTapClose)}));
    GifViewState state;
    TapFeed feed(events, state);
    EXPECT_EQ(feed.TerminalWindow(), 0u);
    std::string name;
    ASSERT_TRUE(feed.WaitForFile(name));
    EXPECT_EQ(feed.TerminalWindow(), 1234u);
    // Both reads give -1, one at the later hello and one at the close, and the later hello has
    // already replaced the terminal id by the first of them.
    EXPECT_EQ(feed.TapGetByte(), -1);
    EXPECT_EQ(feed.TerminalWindow(), 777u);
    EXPECT_EQ(feed.TapGetByte(), -1);
}

TEST(TapFeed, FatalErrorEndsTheDump)
{
    GifPicture bad = Pattern(8, 8, 2);
    // A non-zero aspect byte is fatal for the viewer.
    bad.Aspect = 1;
    int status = 0;
    const std::string text =
        DumpOf(Join({Download("/d/BAD.GIF", WriteGif(bad), 64), Download("/d/OK.GIF", WriteGif(Pattern(8, 8, 2)), 64)}),
               &status);
    // The fatal file ends the dump with status 1 after its own line, so OK.GIF is never dumped.
    EXPECT_EQ(status, 1);
    ASSERT_EQ(Lines(text), 1);
    EXPECT_NE(text.find("fatal=\"Screen descriptor is invalid\""), std::string::npos);
}

TEST(TapFeed, RecordingCutInsideAPacket)
{
    std::vector<uint8_t> bytes = Record(Download("/d/P.GIF", WriteGif(Pattern(10, 4, 256)), 50));
    // Dropping the last 30 bytes cuts the last packet. The events before it still come out, but
    // the stream is not clean.
    bytes.resize(bytes.size() - 30);
    RecordedEvents events(bytes);
    TapElement e;
    int count = 0;
    while (events.Next(e))
        ++count;
    EXPECT_FALSE(events.Clean());
    EXPECT_GT(count, 2);

    // A length beyond what follows ends the stream too.
    std::vector<uint8_t> lying = Record({Hello(1)});
    lying[8] = 0xFF;
    RecordedEvents liar(lying);
    // The changed packet is the very first one, so not even the hello is returned.
    EXPECT_FALSE(liar.Next(e));
    EXPECT_FALSE(liar.Clean());
}

// Counts Repaint calls and keeps the arguments of the latest PictureBuilt call.
class CountingHooks : public GifViewerHooks {
public:
    void Repaint() override { ++Repaints; }
    void PictureBuilt(const std::string& title, unsigned w, unsigned h) override
    {
        Title = title;
        Width = w;
        Height = h;
    }
    int Repaints = 0;
    std::string Title;
    unsigned Width = 0;
    unsigned Height = 0;
};

TEST(TapFeed, RepaintRateFollowsTheRefreshMode)
{
    // 64 data events of one row each.
    GifPicture p = Pattern(255, 64, 2, 5);
    p.GlobalBits = 1;
    const auto gif = WriteGif(p);
    struct Rate {
        int Mode;
        int Every;
    };
    std::vector<int> repaints;
    // Each mode gets a fresh stream and viewer. Fast allows 1 to 65 repaints, normal 8 to 17, and
    // slow 4 to 9, and the counts must fall strictly from fast to slow.
    for (Rate rate : {Rate{kRefreshFast, 1}, Rate{kRefreshNormal, 4}, Rate{kRefreshSlow, 8}}) {
        RecordedEvents events(Record(Download("R.GIF", gif, gif.size() / 64 + 1)));
        CountingHooks hooks;
        HeadlessViewer viewer(events, &hooks);
        viewer.State.RefreshMode = rate.Mode;
        GifFileResult result;
        ASSERT_TRUE(viewer.DecodeNext(result));
        EXPECT_EQ(hooks.Title, "R.GIF 256x64x2");
        EXPECT_EQ(hooks.Width, 256u);
        // At most one repaint per `Every` events (and the one at the end); an event
        // that completes no row shifts the count.
        EXPECT_LE(hooks.Repaints, 64 / rate.Every + 1) << rate.Mode;
        EXPECT_GE(hooks.Repaints, 64 / rate.Every / 2) << rate.Mode;
        repaints.push_back(hooks.Repaints);
    }
    EXPECT_GT(repaints[0], repaints[1]);
    EXPECT_GT(repaints[1], repaints[2]);
}

TEST(DumpFile, GifFileAndRecordedStream)
{
    yax::test::TempDir dir;
    const auto gif = WriteGif(Pattern(33, 7, 256, 9));
    const std::string gifPath = dir.Path() + "/cat.gif";
    const std::string streamPath = dir.Path() + "/session.tap";
    {
        // Each temporary stream is closed at the end of its statement, so both files are complete
        // before DumpFile reads them.
        std::ofstream(gifPath, std::ios::binary).write(reinterpret_cast<const char*>(gif.data()),
                                                       static_cast<std::streamsize>(gif.size()));
        const auto stream = Record(Download("/x/cat.gif", gif, 77));
        std::ofstream(streamPath, std::ios::binary).write(reinterpret_cast<const char*>(stream.data()),
                                                          static_cast<std::streamsize>(stream.size()));
    }
    std::ostringstream fromGif, fromStream, err;
    EXPECT_EQ(DumpFile(gifPath, fromGif, err), 0);
    EXPECT_EQ(DumpFile(streamPath, fromStream, err), 0);
    EXPECT_EQ(err.str(), "");
    // A plain GIF file and a recording of the same download must give the same line. rfind with
    // position 0 checks that the text starts with the expected title, padded width 36 and no
    // errors.
    EXPECT_EQ(fromGif.str(), fromStream.str());
    EXPECT_EQ(fromGif.str().rfind("title=\"cat.GIF 36x7x256\" size=36x7 errors=0 fatal=none sha256=", 0), 0u)
        << fromGif.str();

    std::ostringstream none, why;
    // A file that cannot be opened gives status 2 and names the path on the error stream.
    EXPECT_EQ(DumpFile(dir.Path() + "/missing.gif", none, why), 2);
    EXPECT_NE(why.str().find("missing.gif: No such file or directory"), std::string::npos) << why.str();
}

TEST(RecordEvents, WritesThePacketsAndRenamesWhenDone)
{
    yax::test::TempDir dir;
    const std::vector<uint8_t> stream = Record(Download("/x/R.GIF", WriteGif(Pattern(9, 9, 256)), 20));
    RecordedEvents events(stream);
    std::ostringstream err;
    ASSERT_EQ(RecordEvents(events, dir.Path("rec.tap"), err), 0) << err.str();
    const std::string written = yax::test::ReadFile(dir.Path("rec.tap"));
    // The file written must equal the recorded bytes the events were read from.
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), stream);

    RecordedEvents more(stream);
    std::ostringstream why;
    // A path in a directory that does not exist gives status 1 with the system's message.
    EXPECT_EQ(RecordEvents(more, dir.Path("no/such/dir/rec.tap"), why), 1);
    EXPECT_NE(why.str().find("no/such/dir/rec.tap: No such file or directory"), std::string::npos) << why.str();
}

} // namespace
} // namespace yax::gif::test
