// How fast received bytes get through the port driver: a writer thread pushes 64 MB
// into the master side of a pseudo-terminal while the benchmark thread takes them out
// byte by byte with PortGetByte, waiting in poll() like the receive timer when nothing
// is there. Reported: MB/s, the benchmark thread's CPU time, and the share of one core
// the receive path would need for a 4 Mbit/s adapter (500 000 bytes a second). A second
// benchmark feeds a paced 4 Mbit/s stream and drains it on a 10 ms tick, as the
// program's receive timer does, and reports the share of a core that took.
#include "app/Startup.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "serial/PortState.h"
#include "tests/support/ScriptedDesktop.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace yax;

constexpr std::size_t kBytes = 64u << 20;
constexpr double kAdapterBytesPerSecond = 4e6 / 8;

double ThreadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A pseudo-terminal whose slave the driver opens with the given receive buffer size,
// with a private lock directory.
class Line {
public:
    explicit Line(benchmark::State& state)
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        grantpt(m_master);
        unlockpt(m_master);
        char name[128] = {};
        ptsname_r(m_master, name, sizeof name);
        char dir[] = "/tmp/yaxbench.XXXXXX";
        m_lockDir = mkdtemp(dir);
        setenv("YAX_LOCKDIR", m_lockDir.c_str(), 1);
        OptionsReset(Opt);
        Opt.Baud = 4000000;
        Startup = StartupSettings{};
        Startup.DeviceName = name;
        m_ok = PortOpen() == 0;
        PortApplySettings();
        SetReceiveBufferSize(static_cast<int>(state.range(0)));
        if (!m_ok)
            state.SkipWithError("cannot open the pseudo-terminal");
    }
    ~Line()
    {
        SetReceiveBufferSize(kReceiveBufferDefault);
        PortClose();
        close(m_master);
        std::filesystem::remove_all(m_lockDir);
        unsetenv("YAX_LOCKDIR");
    }
    bool Ok() const { return m_ok; }
    int Master() const { return m_master; }

private:
    test::ScriptedDesktop m_desktop;
    int m_master = -1;
    std::string m_lockDir;
    bool m_ok = false;
};

std::vector<uint8_t> Pattern(std::size_t n)
{
    std::vector<uint8_t> data(n);
    for (std::size_t i = 0; i < n; ++i)
        data[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
    return data;
}

void WriteAll(int fd, const uint8_t* data, std::size_t n)
{
    while (n > 0) {
        ssize_t w = write(fd, data, n < 65536 ? n : 65536);
        if (w <= 0)
            return;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
}

// range(0): receive buffer size; range(1): 1 = inside a transfer with LedMode 0 (the
// thinned lamps), 0 = terminal session with the default LedMode 2.
void BM_ReceiveThroughput(benchmark::State& state)
{
    Line line(state);
    if (!line.Ok())
        return;
    TransferActive = state.range(1) != 0;
    Opt.LedMode = TransferActive ? 0 : 2;
    static const std::vector<uint8_t> data = Pattern(kBytes);
    uint64_t expected = 0;
    for (uint8_t b : data)
        expected += b;

    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        std::thread writer([&] { WriteAll(line.Master(), data.data(), data.size()); });
        uint64_t sum = 0;
        std::size_t got = 0;
        while (got < kBytes) {
            int b = PortGetByte();
            if (b == kNoByte) {
                pollfd p {PortFd(), POLLIN, 0};
                poll(&p, 1, 10);
                continue;
            }
            sum += static_cast<uint64_t>(b);
            ++got;
        }
        writer.join();
        cpu += ThreadCpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (sum != expected)
            state.SkipWithError("received bytes differ from those sent");
    }
    TransferActive = false;

    const double bytes = static_cast<double>(kBytes) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["MB/s"] = bytes / wall / 1e6;
    state.counters["cpu_s"] = cpu;
    state.counters["cpu_ns_per_byte"] = cpu / bytes * 1e9;
    state.counters["core_at_4Mbit"] = cpu / bytes * kAdapterBytesPerSecond;
}
BENCHMARK(BM_ReceiveThroughput)
    ->ArgsProduct({{128, 1024, 4096}, {0, 1}})
    ->ArgNames({"buffer", "transfer"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A 4 Mbit/s stream for two seconds, drained every 10 ms like the receive timer does.
void BM_Receive4MbitStream(benchmark::State& state)
{
    Line line(state);
    if (!line.Ok())
        return;
    constexpr int kTickMs = 10;
    constexpr std::size_t kPerTick = static_cast<std::size_t>(kAdapterBytesPerSecond) * kTickMs / 1000;
    constexpr int kTicks = 200;
    const std::vector<uint8_t> data = Pattern(kPerTick * kTicks);

    double share = 0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread writer([&] {
            auto next = std::chrono::steady_clock::now();
            for (int t = 0; t < kTicks; ++t) {
                WriteAll(line.Master(), data.data() + kPerTick * static_cast<std::size_t>(t), kPerTick);
                next += std::chrono::milliseconds(kTickMs);
                std::this_thread::sleep_until(next);
            }
            done = true;
        });
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        std::size_t got = 0;
        auto tick = start;
        while (got < data.size() && !(done && !PortByteReady())) {
            tick += std::chrono::milliseconds(kTickMs);
            std::this_thread::sleep_until(tick);
            for (int b = PortGetByte(); b != kNoByte; b = PortGetByte())
                ++got;
        }
        writer.join();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        share = (ThreadCpuSeconds() - cpuStart) / wall;
        if (got != data.size())
            state.SkipWithError("bytes were lost");
    }
    state.counters["core_share"] = share;
}
BENCHMARK(BM_Receive4MbitStream)->Arg(128)->Arg(4096)->ArgName("buffer")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
