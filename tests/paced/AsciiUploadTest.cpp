// The ASCII upload of real files over a pseudo-terminal: line ends, chunks, the window,
// Cancel, the popups and the closing alarm.
#include "tests/paced/PacedFixture.h"

#include "options/Options.h"
#include "transfer/paced/AsciiUpload.h"
#include "transfer/paced/SendPaced.h"

namespace yax::test {
namespace {

// Keeps the name and size from the last Open, every progress value in order, and how often Open
// and Close were called.
class RecordingWindow : public AsciiUploadWindow {
public:
    void Open(const std::string& name, long size) override
    {
        Name = name;
        Size = size;
        ++Opens;
    }
    void ShowSent(long sent) override { Sent.push_back(sent); }
    void Close() override { ++Closes; }

    std::string Name;
    long Size = -1;
    std::vector<long> Sent;
    int Opens = 0;
    int Closes = 0;
};

class AsciiUploadTest : public PacedTest {
protected:
    void SetUp() override
    {
        PacedTest::SetUp();
        // Installs the recorder so the upload reports to it. TearDown uninstalls it before the
        // fixture, and the window with it, is destroyed.
        InstallAsciiUploadWindow(&window);
        // With no character delay and 9600 baud, the chunk size is 65, which the progress values
        // in the tests below depend on.
        Opt.AsciiCharDelay = 0;
        Opt.Baud = 9600;
    }
    void TearDown() override
    {
        InstallAsciiUploadWindow(nullptr);
        PacedTest::TearDown();
    }

    std::string File(const std::string& content)
    {
        const std::string path = dir.Path("upload.txt");
        WriteFile(path, content);
        return path;
    }
    int Alarms() const
    {
        int n = 0;
        // Only 1100 Hz tones count as the closing alarm.
        for (const ToneCall& t : desktop.Tones)
            n += t.Hz == 1100;
        return n;
    }

    RecordingWindow window;
};

TEST_F(AsciiUploadTest, FilesArriveWithTheLineEndsTheOptionAsksFor)
{
    struct Case {
        const char* Name;
        std::string Content;
        int CrToCrLf;
        std::string Line;
    } cases[] = {
        {"CR LF, off", "one\r\ntwo\r\n", 0, "one\rtwo\r"},
        {"LF, off", "one\ntwo\n", 0, "one\rtwo\r"},
        {"CR, off", "one\rtwo\r", 0, "one\rtwo\r"},
        {"CR LF, on", "one\r\ntwo\r\n", 1, "one\r\ntwo\r\n"},
        {"LF, on", "one\ntwo\n", 1, "one\r\ntwo\r\n"},
        {"CR, on", "one\rtwo\r", 1, "one\r\ntwo\r\n"},
    };
    for (const Case& c : cases) {
        // A fresh terminal per case clears the line-end memory, so a CR from one case cannot
        // affect the next.
        NewTerminal();
        Opt.AsciiCrToCrLf = c.CrToCrLf;
        // AsciiUpload returns the file's size, not the number of bytes put on the line. For
        // example, it returns 10 for "one\r\ntwo\r\n" with the option off, although only 8 bytes
        // go out.
        EXPECT_EQ(AsciiUpload(File(c.Content)), static_cast<long>(c.Content.size())) << c.Name;
        EXPECT_EQ(Received(c.Line.size()), c.Line) << c.Name;
        EXPECT_EQ(Rest(), "") << c.Name;
    }
}

TEST_F(AsciiUploadTest, ChunkSizeByDelayAndRate)
{
    struct Case {
        int Delay, Baud, Chunk;
    } cases[] = {
        {300, 9600, 3}, {1000, 300, 3}, {299, 9600, 5}, {100, 9600, 5},
        {99, 9600, 17}, {1, 300, 17}, {0, 300, 8}, {0, 1200, 17}, {0, 2400, 65}, {0, 115200, 65},
    };
    // A delay of 300 or more gives chunks of 3 bytes, 100 to 299 gives 5, and 1 to 99 gives 17.
    // With no delay, the rate decides: 300 baud gives 8, 1200 gives 17, and 2400 or more gives 65.
    for (const Case& c : cases)
        EXPECT_EQ(AsciiChunkSize(c.Delay, c.Baud), c.Chunk) << c.Delay << " " << c.Baud;
}

TEST_F(AsciiUploadTest, WindowShowsNameSizeAndBytesSentPerChunk)
{
    std::string content(150, 'x');
    const std::string path = File(content);
    AsciiUpload(path);
    EXPECT_EQ(window.Opens, 1);
    EXPECT_EQ(window.Name, path);
    EXPECT_EQ(window.Size, 150);
    // 150 bytes in chunks of 65 report 0 before the first chunk, then 65 and 130, then 150 after
    // the short last chunk.
    EXPECT_EQ(window.Sent, (std::vector<long>{0, 65, 130, 150}));
    EXPECT_EQ(window.Closes, 1);
    EXPECT_EQ(Received(150), content);

    window = RecordingWindow{};
    Opt.AsciiCharDelay = 20;
    AsciiUpload(File(std::string(40, 'y')));
    // A 20 ms delay drops the chunk size to 17, so 40 bytes report 0, 17, 34 and 40.
    EXPECT_EQ(window.Sent, (std::vector<long>{0, 17, 34, 40}));
    EXPECT_EQ(Received(40), std::string(40, 'y'));
}

TEST_F(AsciiUploadTest, EmptyFileSendsNothingAndStillSoundsTheAlarm)
{
    EXPECT_EQ(AsciiUpload(File("")), 0);
    EXPECT_EQ(window.Sent, std::vector<long>{0});
    EXPECT_EQ(window.Closes, 1);
    // Three alarm tones sound even though nothing was sent.
    EXPECT_EQ(Alarms(), 3);
    EXPECT_EQ(Rest(), "");
}

TEST_F(AsciiUploadTest, CancelStopsAfterTheCurrentCharacter)
{
    // The abort comes while the second chunk (bytes 65..) is being sent.
    desktop.OnPump = [&] {
        // One pump follows each character. Raising the abort at pump 70 leaves 70 bytes on the
        // line, and the progress never gets past 65, where the second chunk began.
        if (desktop.Pumps == 70)
            SetAsciiAbort(true);
    };
    AsciiUpload(File(std::string(200, 'z')));
    EXPECT_EQ(window.Sent, (std::vector<long>{0, 65}));
    EXPECT_EQ(Received(70), std::string(70, 'z'));
    EXPECT_EQ(Rest(), "");
    EXPECT_TRUE(desktop.Logged("popup:Upload aborted: Operatorrequest"));
    // The upload clears the abort flag itself, so the next upload does not start out cancelled.
    EXPECT_FALSE(AsciiAbortSet());
    EXPECT_EQ(window.Closes, 1);
    EXPECT_EQ(Alarms(), 3);
}

TEST_F(AsciiUploadTest, WithoutANameTheUserPicksTheFile)
{
    SetText(Opt.AsciiUploadPath, dir.Path().c_str());
    // A null answer is a cancelled dialog. The upload then returns 0 without opening the window or
    // sounding the alarm.
    desktop.FileAnswers.push_back(std::nullopt);
    EXPECT_EQ(AsciiUpload(std::nullopt), 0);
    EXPECT_TRUE(desktop.Logged("open-dialog:Select ASCII Upload File:" + dir.Path()));
    EXPECT_EQ(window.Opens, 0);
    EXPECT_EQ(Alarms(), 0);

    desktop.FileAnswers.push_back(File("picked\n"));
    // CommandAsciiSend with no name also asks for a file, here the queued one. The LF in
    // "picked\n" goes out as CR.
    CommandAsciiSend(std::nullopt);
    EXPECT_EQ(Received(7), "picked\r");
}

TEST_F(AsciiUploadTest, FileThatCannotBeOpenedGivesAPopup)
{
    EXPECT_EQ(AsciiUpload(dir.Path("missing.txt")), 0);
    EXPECT_TRUE(desktop.Logged("popup:Can't open uploadfile"));
    EXPECT_EQ(window.Opens, 0);
    EXPECT_EQ(Alarms(), 0);
}

} // namespace
} // namespace yax::test
