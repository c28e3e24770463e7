// Speed of the terminal engine on the two streams (Streams.h), at least 10 MB each,
// replayed as the replay tool does: TermWrite alone (the emulator, in chunks of the
// receive path's size, nothing captured), and the whole receive path (ProcessReceived
// and FlushReceived) with the capture buffer and a logfile on. Reports MB/s and how much the resident
// memory grew while the stream ran.
//
// "bench_terminal --instructions STREAM PATH" feeds a 2 MiB prefix of STREAM ("plain"
// or "ansi") through PATH ("termwrite" or "receive") once, counting only that under
// callgrind; instructions.sh turns the count into instructions per input byte.
#include "Streams.h"

#include "capture/Capture.h"
#include "capture/Logfile.h"
#include "options/Options.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempDir.h"
#include "tools/replay/ReplaySession.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <sys/resource.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace yax::bench {

namespace {

constexpr std::size_t kStreamBytes = 10u << 20;
constexpr std::size_t kPrefixBytes = 2u << 20;
constexpr int kRows = 24;
constexpr int kColumns = 80;

const std::string& Stream(const std::string& name)
{
    static std::map<std::string, std::string> streams;
    auto it = streams.find(name);
    if (it == streams.end())
        it = streams.emplace(name, NamedStream(name, kStreamBytes)).first;
    return it->second;
}

long MaxRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The capture buffer of the default size and a logfile in a directory of its own.
class CaptureAndLog {
public:
    CaptureAndLog()
    {
        OptionsReset(Opt);
        SetText(Opt.LogPath, m_dir.Path().c_str());
        Opt.LogAppend = 0;
        Opt.LogState = 2;
        CaptureResize();
        LogSetName("bench.log");
    }
    ~CaptureAndLog() { LogOpenClose(false); }
    // Starts the logfile afresh, so that it does not grow from run to run.
    void Restart() { LogOpenClose(true); }

private:
    test::ScriptedDesktop m_desktop;
    test::TempDir m_dir;
};

// A replay of the stream: straight through TermWrite in pieces of the receive path's
// largest chunk with nothing captured, or through the receive path into the
// program's capture and logfile.
ReplaySettings Settings(bool receivePath)
{
    ReplaySettings settings;
    settings.Rows = kRows;
    settings.Columns = kColumns;
    settings.Direct = !receivePath;
    settings.Chunk = ReceiveDispatch::kChunkLimit - 2;
    settings.Capture = receivePath ? ReplayCapture::Program : ReplayCapture::None;
    return settings;
}

void BM_TermWrite(benchmark::State& state, const char* stream)
{
    OptionsReset(Opt);
    const std::string& bytes = Stream(stream);
    ReplaySession session(Settings(false));
    long rss = MaxRssKb();
    for (auto _ : state)
        session.Feed(bytes.data(), bytes.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["rss_growth_kb"] = static_cast<double>(MaxRssKb() - rss);
}

void BM_ReceivePath(benchmark::State& state, const char* stream)
{
    CaptureAndLog recording;
    const std::string& bytes = Stream(stream);
    ReplaySession session(Settings(true));
    long rss = MaxRssKb();
    for (auto _ : state) {
        state.PauseTiming();
        recording.Restart();
        state.ResumeTiming();
        session.Feed(bytes.data(), bytes.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["rss_growth_kb"] = static_cast<double>(MaxRssKb() - rss);
}

BENCHMARK_CAPTURE(BM_TermWrite, plain, "plain")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TermWrite, ansi, "ansi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReceivePath, plain, "plain")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReceivePath, ansi, "ansi")->Unit(benchmark::kMillisecond);

// One run over the prefix, with only the feeding counted by callgrind.
int CountInstructions(const std::string& stream, const std::string& path)
{
    const std::string bytes = NamedStream(stream, kPrefixBytes).substr(0, kPrefixBytes);
    if (bytes.empty() || (path != "termwrite" && path != "receive")) {
        std::fprintf(stderr, "usage: bench_terminal --instructions plain|ansi termwrite|receive\n");
        return 2;
    }
    const bool receivePath = path == "receive";
    std::optional<CaptureAndLog> recording;
    if (receivePath)
        recording.emplace();
    else
        OptionsReset(Opt);
    ReplaySession session(Settings(receivePath));
    CALLGRIND_TOGGLE_COLLECT;
    session.Feed(bytes.data(), bytes.size());
    CALLGRIND_TOGGLE_COLLECT;
    std::printf("%zu bytes\n", bytes.size());
    return 0;
}

} // namespace

} // namespace yax::bench

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--instructions") == 0)
        return yax::bench::CountInstructions(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
