// The program's capture buffer with real files: the road through CaptureAppend to the
// logfile and the buffer, the browse requests, resizing, clearing, saving and loading,
// editing and printing through other programs, and readers on another thread.
#include "capture/CaptureCommands.h"
#include "tests/capture/CaptureFixture.h"

#include <climits>
#include <cstdlib>
#include <new>
#include <fstream>
#include <sys/resource.h>
#include <filesystem>
#include <atomic>
#include <functional>
#include <sys/stat.h>
#include <thread>

// Under AddressSanitizer a failed huge allocation must fail as it does without it.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace yax {
namespace {

using test::ReadFile;
using test::WriteFile;

using Requests = std::vector<std::pair<int, int>>;

class CaptureTest : public test::CaptureFixture {};

#if !defined(__SANITIZE_ADDRESS__)
// From this size on, allocations without exceptions fail (set only in death-test
// children). A limit on the address space alone cannot promise that a block the size
// of the default buffer is not had: the heap may still hold that much free.
std::atomic<std::size_t> failAllocationsFrom{SIZE_MAX};
} // namespace
} // namespace yax

void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    if (n >= yax::failAllocationsFrom.load())
        return nullptr;
    return std::malloc(n ? n : 1);
}

namespace yax {
namespace {

// The address space of the process now, in bytes.
std::size_t AddressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    std::size_t kb = 0;
    while (status >> key)
        if (key == "VmSize:" && status >> kb)
            break;
    return kb * 1024;
}
#endif

TEST_F(CaptureTest, ASizeWithoutMemoryKeepsTheBufferAndTheProgram)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves the address space the limit counts";
#else
    // In a child whose address space is nearly used up, a 64-MB buffer cannot be had:
    // the buffer keeps its size, the user is told, and the program goes on.
    EXPECT_EXIT(
        {
            Append("kept");
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = AddressSpaceInUse() + 16 * 1024 * 1024;
            ::setrlimit(RLIMIT_AS, &limit);
            Opt.CaptureSizeK = 65536;
            CaptureResize();
            const bool ok = Opt.CaptureSizeK == 1 && CaptureCapacity() == 1024 && Captured() == "kept" &&
                            desktop.Logged("box:Error:");
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

TEST_F(CaptureTest, WithoutMemoryForAnyBufferTheProgramGoesOnWithoutACapture)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves the address space the limit counts";
#else
    // No buffer yet and not even the default size to be had: the user is told, the
    // program goes on, and received text simply is not captured.
    EXPECT_EXIT(
        {
            CaptureFree();
            failAllocationsFrom = 64 * 1024;
            Opt.CaptureSizeK = 65536;
            CaptureResize();
            CaptureAppend("lost\r\n", -1);
            const bool ok = CaptureCapacity() == 0 && Captured().empty() && desktop.Logged("box:Error:");
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

TEST_F(CaptureTest, LogGetsEveryByteCaptureOnlyText)
{
    OpenLog("all.log");
    Append(std::string("ab\a\0c\r\n\bX", 9));
    LogOpenClose(false);
    EXPECT_EQ(ReadFile(LogFile("all.log")), std::string("ab\a\0c\rX", 7));
    EXPECT_EQ(Captured(), "abc\r\nX");
}

TEST_F(CaptureTest, LengthMinusOneMeansUpToTheNul)
{
    CaptureAppend("line\r\n", -1);
    CaptureAppend(nullptr, 5);
    EXPECT_EQ(Captured(), "line\r\n");
}

TEST_F(CaptureTest, WithoutABufferOnlyTheLogIsWritten)
{
    CaptureFree();
    OpenLog("early.log");
    Append("early");
    LogOpenClose(false);
    EXPECT_EQ(ReadFile(LogFile("early.log")), "early");
    EXPECT_EQ(CaptureUsed(), 0);
    EXPECT_TRUE(CaptureEmpty());
}

// A batch hands what it gathered to the logfile and the buffer when it ends, in one
// piece with one new-line notice at most; whatever on the main thread looks at the buffer or
// changes the logfile meanwhile gets it first, so the bytes keep their order and the
// log they were received under. Pieces larger than the gathering go straight through.
TEST_F(CaptureTest, ABatchHandsOverItsTextInOrder)
{
    OpenLog("one.log");
    browse.running = true;
    const std::string big(20000, 'b');
    {
        const CaptureBatch batch;
        Append("ab\r\n");
        Append("cd\r\n");
        EXPECT_EQ("", Captured()) << "the browse thread sees nothing before the batch ends";
        EXPECT_TRUE(browse.requests.empty());
        EXPECT_EQ(8, CaptureUsed()) << "the main thread sees everything at once";
        EXPECT_EQ((Requests{{17, 0}}), browse.requests) << "one notice for the piece handed over";
        Append("ef");
        ASSERT_TRUE(LogSetName("two.log"));
        Append("gh\r\n");
        Append(big);
        Append("ij\r\n");
    }
    LogOpenClose(false);
    EXPECT_EQ("ab\r\ncd\r\nef", ReadFile(LogFile("one.log")));
    EXPECT_EQ("gh\r\n" + big + "ij\r\n", ReadFile(LogFile("two.log")));
    const std::string all = "ab\r\ncd\r\nefgh\r\n" + big + "ij\r\n";
    const std::string captured = Captured();
    ASSERT_GE(all.size(), captured.size());
    EXPECT_EQ(all.substr(all.size() - captured.size()), captured) << "the newest text, in order";
}

TEST_F(CaptureTest, BrowseRequests)
{
    struct Case {
        const char* what;
        bool running;
        std::function<void()> act;
        Requests expected;
        int stops;
    };
    const Case cases[] = {
        {"new line", true, [] { Append("line\r"); }, {{17, 0}}, 0},
        {"text without a line end", true, [] { Append("text"); }, {}, 0},
        {"no browse window", false, [] { Append("line\r"); }, {}, 0},
        {"big capture gets no new-line notice", true,
         [] {
             Opt.CaptureSizeK = 32;
             CaptureResize();
             Append(std::string(20000, 'x'));
             Append("\r");
         },
         {{20, 0}}, 0},
        {"quarter discard", true, [] { Append(std::string(1500, 'x')); }, {{20, 256}, {20, 256}}, 0},
        {"resize", true,
         [] {
             Opt.CaptureSizeK = 2;
             CaptureResize();
         },
         {{20, 0}}, 0},
        {"same size is no resize", true, [] { CaptureResize(); }, {}, 0},
        {"clear stops the window", true, [] { CaptureClear(); }, {}, 1},
        {"load command", true, [] { CommandCaptureLoad(); }, {{18, 0}}, 0},
    };
    for (const auto& c : cases) {
        Opt.CaptureSizeK = 1;
        CaptureResize();
        CaptureClear();
        browse.requests.clear();
        browse.stops = 0;
        browse.running = c.running;
        c.act();
        EXPECT_EQ(browse.requests, c.expected) << c.what;
        EXPECT_EQ(browse.stops, c.stops) << c.what;
    }
}

TEST_F(CaptureTest, ResizeFollowsTheOption)
{
    struct Case {
        int32_t sizeK;
        std::size_t capacity;
        int32_t sizeKAfter;
    };
    const Case cases[] = {{4, 4096, 4}, {128, 131072, 128}, {0, 16, 0}, {-5, 16, 0}, {1, 1024, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(CaptureCapacityFor(c.sizeK), c.capacity) << c.sizeK;
        Opt.CaptureSizeK = c.sizeK;
        CaptureResize();
        EXPECT_EQ(CaptureCapacity(), c.capacity) << c.sizeK;
        EXPECT_EQ(Opt.CaptureSizeK, c.sizeKAfter) << c.sizeK;
    }
}

TEST_F(CaptureTest, ShrinkingOnTheSettingsPageKeepsTheNewest3K)
{
    Opt.CaptureSizeK = 128;
    CaptureResize();
    std::string text;
    for (int i = 0; text.size() < 100 * 1024; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    Append(text);
    EXPECT_EQ(CaptureUsed(), static_cast<long>(text.size()));
    Opt.CaptureSizeK = 4;
    CaptureResize();
    EXPECT_EQ(Captured(), text.substr(text.size() - 3 * 1024));
}

TEST(CaptureMemory, ASizeThatCannotBeHadFallsBackToTheDefault)
{
    // 2 TB cannot be had on any test machine: without a buffer yet, the default size is
    // taken with the "not enough memory" box, and the program goes on.
    EXPECT_EXIT(
        {
            test::ScriptedDesktop desktop;
            CaptureFree();
            Opt.CaptureSizeK = INT32_MAX;
            CaptureResize();
            std::_Exit(Opt.CaptureSizeK == 128 && CaptureCapacity() == 128u * 1024 && desktop.Logged("box:Error:")
                           ? 0
                           : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(CaptureTest, ClearCommands)
{
    struct Case {
        const char* what;
        bool mayAsk;
        int confirmClear;
        bool answer;
        bool asked;
        bool cleared;
    };
    const Case cases[] = {
        {"asked, yes", true, 1, true, true, true},
        {"asked, no", true, 1, false, true, false},
        {"no confirmation wanted", true, 0, true, false, true},
        {"quiet clear", false, 1, false, false, true},
    };
    for (const auto& c : cases) {
        Append("some text\r\n");
        desktop.Log.clear();
        desktop.YesNoAnswers = {c.answer};
        Opt.ConfirmClear = c.confirmClear;
        int refreshes = desktop.Refreshes;
        CommandCaptureClear(c.mayAsk);
        EXPECT_EQ(desktop.Logged("ask:Clear Capture:Are you sure?"), c.asked) << c.what;
        EXPECT_EQ(CaptureEmpty(), c.cleared) << c.what;
        EXPECT_EQ(desktop.Logged("popup:Capture cleared"), c.cleared) << c.what;
        EXPECT_EQ(desktop.Refreshes > refreshes, c.cleared) << c.what;
        CaptureClear();
    }
}

TEST_F(CaptureTest, SaveWritesTheContents)
{
    Append("first\r\nsecond\r\n");
    WriteFile(dir.Path("save.txt"), "something longer that gets replaced");
    EXPECT_TRUE(CaptureSaveTo(dir.Path("save.txt")));
    EXPECT_EQ(ReadFile(dir.Path("save.txt")), "first\r\nsecond\r\n");
}

TEST_F(CaptureTest, SaveFailuresAreReported)
{
    Append("text");
    EXPECT_FALSE(CaptureSaveTo(dir.Path("missing/save.txt")));
    EXPECT_FALSE(CaptureSaveTo(dir.Path()));
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(CaptureSaveTo("/dev/full")) << "a full disk is no success";
    }
}

TEST_F(CaptureTest, LoadAppendsUnfilteredAsMuchAsFits)
{
    struct Case {
        const char* what;
        std::string held;
        std::string file;
        std::string after;
    };
    std::string big(2000, 'b');
    const Case cases[] = {
        {"appends", "old\r\n", "new\r\n", "old\r\nnew\r\n"},
        {"unfiltered", "", std::string("\a\0\b", 3), std::string("\a\0\b", 3)},
        {"empty file", "x", "", "x"},
        {"rest of a longer file ignored", "0123456789", big, "0123456789" + big.substr(0, 1014)},
    };
    for (const auto& c : cases) {
        CaptureClear();
        Append(c.held);
        WriteFile(dir.Path("load.txt"), c.file);
        EXPECT_TRUE(CaptureLoad(dir.Path("load.txt"))) << c.what;
        EXPECT_EQ(Captured(), c.after) << c.what;
    }
}

TEST_F(CaptureTest, BsAfterALoadErasesOnlyItsLastLine)
{
    struct Case {
        const char* what;
        std::string held;
        std::string file;
        std::string typed;
        std::string after;
    };
    const Case cases[] = {
        {"loaded line end stays", "partial", "abc\r\n", "\b\b", "partialabc\r\n"},
        {"loaded last line is erased", "", "one\r\ntwo", "\b\b\b\b", "one\r\n"},
        {"load without line end joins the held line", "ab", "cd", "\b\b\b\b\b", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureClear();
        Append(c.held);
        WriteFile(dir.Path("load.txt"), c.file);
        ASSERT_TRUE(CaptureLoad(dir.Path("load.txt")));
        Append(c.typed);
        EXPECT_EQ(Captured(), c.after);
    }
}

TEST_F(CaptureTest, SaveThenLoadGivesTheSameBytes)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "\x1b[1mline\t" + std::to_string(i) + "\r\n";
    Append(text);
    ASSERT_TRUE(CaptureSaveTo(dir.Path("round.txt")));
    CaptureClear();
    ASSERT_TRUE(CaptureLoad(dir.Path("round.txt")));
    EXPECT_EQ(Captured(), text);
}

TEST_F(CaptureTest, LoadWithTheDialog)
{
    WriteFile(LogFile("picked.txt"), "picked");
    desktop.FileAnswers = {LogFile("picked.txt"), std::nullopt, std::string("")};
    EXPECT_TRUE(CaptureLoad(std::nullopt));
    EXPECT_TRUE(desktop.Logged("open-dialog:Load Capture:" + LogDir()));
    EXPECT_EQ(Captured(), "picked");
    EXPECT_FALSE(CaptureLoad(std::nullopt)) << "cancelled";
    EXPECT_FALSE(CaptureLoad(std::nullopt)) << "empty answer";
    EXPECT_EQ(Captured(), "picked");
    EXPECT_FALSE(desktop.Logged("popup:"));
}

TEST_F(CaptureTest, LoadOfAMissingFileSaysSo)
{
    Append("kept");
    EXPECT_FALSE(CaptureLoad(dir.Path("nothing.txt")));
    EXPECT_TRUE(desktop.Logged("popup:Can't open file"));
    EXPECT_EQ(Captured(), "kept");
}

// A desktop whose "other programs" act on the file they are given, as a user would.
class ProgramDesktop : public test::ScriptedDesktop {
public:
    std::function<void(const std::string& file)> act;
    std::vector<std::string> seenContents;
    std::vector<std::string> seenFiles;

    bool RunProgram(const ProgramRun& run, bool wait) override
    {
        bool started = ScriptedDesktop::RunProgram(run, wait);
        if (started && !run.Args.empty()) {
            const std::string& file = run.Args.back();
            seenFiles.push_back(file);
            seenContents.push_back(ReadFile(file));
            if (act)
                act(file);
        }
        return started;
    }
};

class CaptureProgramTest : public test::CaptureFixture {
protected:
    void SetUp() override
    {
        CaptureFixture::SetUp();
        InstallDesktop(&programs);
    }
    void TearDown() override
    {
        CaptureFixture::TearDown();
        InstallDesktop(&desktop);
    }
    ProgramDesktop programs;
};

TEST_F(CaptureProgramTest, EditReplacesTheContentsWithTheEditedFile)
{
    SetText(Opt.EditorProgram, "myedit -x");
    Append("typo\r\n");
    programs.act = [](const std::string& file) { WriteFile(file, "fixed\r\n"); };
    CommandCaptureEdit();
    ASSERT_EQ(programs.Runs.size(), 1u);
    const ProgramRun& run = programs.Runs[0];
    EXPECT_EQ(run.Program, "myedit");
    ASSERT_EQ(run.Args.size(), 2u);
    EXPECT_EQ(run.Args[0], "-x");
    EXPECT_EQ(run.Title, "Editor");
    EXPECT_EQ(programs.seenContents[0], "typo\r\n");
    EXPECT_EQ(Captured(), "fixed\r\n");
    EXPECT_FALSE(std::filesystem::exists(programs.seenFiles[0])) << "the temporary file is removed";
}

TEST_F(CaptureProgramTest, TextArrivingWhileEditingIsKept)
{
    Append("before\r\n");
    programs.act = [](const std::string& file) {
        WriteFile(file, "edited\r\n");
        Append("live\r\n");
    };
    CaptureEdit();
    EXPECT_EQ(Captured(), "edited\r\nlive\r\n");
}

TEST_F(CaptureProgramTest, EditFailuresKeepTheContents)
{
    struct Case {
        const char* what;
        bool starts;
        bool removesFile;
        const char* popup;
    };
    const Case cases[] = {
        {"editor does not start", false, false, "popup:Can't start task"},
        {"editor removed the file", true, true, "popup:Can't open file"},
    };
    for (const auto& c : cases) {
        CaptureClear();
        Append("precious\r\n");
        programs.Log.clear();
        programs.RunSucceeds = c.starts;
        programs.act = [&](const std::string& file) {
            if (c.removesFile)
                std::filesystem::remove(file);
        };
        CaptureEdit();
        EXPECT_EQ(Captured(), "precious\r\n") << c.what;
        EXPECT_TRUE(programs.Logged(c.popup)) << c.what;
    }
}

TEST_F(CaptureProgramTest, EditIsNotStartedTwice)
{
    Append("text");
    programs.act = [](const std::string&) { CaptureEdit(); };
    CaptureEdit();
    EXPECT_EQ(programs.Runs.size(), 1u);
}

TEST_F(CaptureProgramTest, PrintHandsAPrivateCopyToTheSpooler)
{
    Append("print me\r\n");
    SetText(Opt.Printer, "laser");
    mode_t mode = 0;
    programs.act = [&](const std::string& file) {
        struct stat st{};
        stat(file.c_str(), &st);
        mode = st.st_mode & 0777;
    };
    CommandCapturePrint();
    ASSERT_EQ(programs.Runs.size(), 1u);
    EXPECT_EQ(programs.Runs[0].Program, "lp");
    EXPECT_EQ(programs.Runs[0].Args, (std::vector<std::string>{"-d", "laser", programs.seenFiles[0]}));
    EXPECT_EQ(programs.seenContents[0], "print me\r\n");
    EXPECT_EQ(mode, 0600u);
    EXPECT_FALSE(std::filesystem::exists(programs.seenFiles[0]));
}

TEST_F(CaptureProgramTest, PrintWithoutASpoolerSaysSo)
{
    Append("x");
    programs.RunSucceeds = false;
    CapturePrint();
    EXPECT_TRUE(programs.Logged("popup:Can't start task"));
}

TEST_F(CaptureTest, ReadersOnAnotherThreadSeeConsistentContents)
{
    // The browse window reads while the main thread appends, discards, resizes and
    // clears; every read must see a live block with only what was appended in it.
    std::atomic<bool> done{false};
    std::atomic<long> reads{0};
    std::atomic<bool> consistent{true};
    std::thread reader([&] {
        while (!done) {
            CaptureReader r;
            if (!r.Data() || r.Size() > r.Capacity())
                consistent = false;
            else
                for (std::size_t i = 0; i < r.Size(); ++i)
                    if (r.Data()[i] != 'x' && r.Data()[i] != '\r')
                        consistent = false;
            ++reads;
        }
    });
    while (reads == 0)
        std::this_thread::yield();
    for (int round = 0; round < 300; ++round) {
        Append(std::string(100, 'x') + "\b\r");
        if (round % 50 == 0) {
            Opt.CaptureSizeK = Opt.CaptureSizeK == 1 ? 2 : 1;
            CaptureResize();
        }
        if (round % 77 == 0)
            CaptureClear();
    }
    done = true;
    reader.join();
    EXPECT_TRUE(consistent);
}

} // namespace
} // namespace yax
