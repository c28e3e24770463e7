// The receive path a user's bytes take, without the window: the port driver reads a
// pseudo-terminal, the dispatcher's receive passes (WM_RECEIVE) prepare the chunks and
// hand them to the emulator and its cell screen, and the capture buffer and a logfile
// record them. One thread writes the stream into the pseudo-terminal's master side a
// tty buffer at a time and runs receive passes until the line is empty again.
//
//   bench_receive STREAM [MEGABYTES]     MB/s and processor time per byte
//   bench_receive --instructions STREAM  one 2 MiB run in which only the receive passes
//                                        are counted (instructions.sh, callgrind)
// YAX_BENCH_SCROLLING sets the Scrolling option (0 normal, the default, to 3 brute).
#include "app/Commands.h"
#include "app/Startup.h"
#include "bench/terminal/Streams.h"
#include "capture/Capture.h"
#include "capture/Logfile.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "serial/modem/ModemControl.h"
#include "terminal/PortClient.h"
#include "tests/support/ScriptedDesktop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {

using namespace yax;

// Posted commands are dropped: the loop below runs the passes itself, and a record of
// every post would cost more than the path measured.
class BenchDesktop : public test::ScriptedDesktop {
public:
    void PostCommand(int, int, std::optional<std::string>) override {}
};

double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

int Fail(const char* what)
{
    std::fprintf(stderr, "bench_receive: %s: %s\n", what, std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool counting = argc > 1 && std::strcmp(argv[1], "--instructions") == 0;
    const int first = counting ? 2 : 1;
    if (argc <= first) {
        std::fprintf(stderr, "usage: bench_receive [--instructions] plain|ansi|region|short [MEGABYTES]\n");
        return 2;
    }
    const std::string name = argv[first];
    long megabytes = argc > first + 1 ? std::strtol(argv[first + 1], nullptr, 10) : 16;
    if (megabytes < 1 || megabytes > 1024)
        megabytes = 16;
    const std::size_t size = counting ? (2u << 20) : static_cast<std::size_t>(megabytes) << 20;
    const std::string stream = bench::NamedStream(name, size).substr(0, size);
    if (stream.empty()) {
        std::fprintf(stderr, "bench_receive: no stream named %s\n", name.c_str());
        return 2;
    }

    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return Fail("pseudo-terminal");
    char slave[128] = {};
    if (ptsname_r(master, slave, sizeof slave) != 0)
        return Fail("pseudo-terminal name");
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    char dirTemplate[] = "/tmp/yaxbench.XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    if (!dir)
        return Fail("temporary directory");
    setenv("YAX_LOCKDIR", dir, 1);

    BenchDesktop desktop;
    OptionsReset(Opt);
    Opt.Baud = 115200;
    if (const char* scrolling = std::getenv("YAX_BENCH_SCROLLING"))
        Opt.Scrolling = std::atoi(scrolling);
    Startup = StartupSettings{};
    Startup.DeviceName = slave;
    if (PortOpen() != 0) {
        std::fprintf(stderr, "bench_receive: cannot open %s\n", slave);
        return 1;
    }
    PortApplySettings();
    StartTerminal();
    // The modem's triggers (ZMODEM start frames, CONNECT rates) watch the line as in
    // the program.
    InstallModemTriggers();
    SetText(Opt.LogPath, dir);
    Opt.LogAppend = 0;
    Opt.LogState = 2;
    CaptureResize();
    LogSetName("bench.log");
    if (!LogIsOpen()) {
        std::fprintf(stderr, "bench_receive: cannot open the logfile in %s\n", dir);
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    std::size_t sent = 0;
    int passes = 0;
    while (sent < stream.size() || PortByteReady()) {
        while (sent < stream.size()) {
            const ssize_t n = write(master, stream.data() + sent, std::min<std::size_t>(stream.size() - sent, 4096));
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
        pollfd p{PortFd(), POLLIN, 0};
        poll(&p, 1, 100);
        CALLGRIND_TOGGLE_COLLECT;
        while (HandleAppMessage(WM_RECEIVE))
            ++passes;
        CALLGRIND_TOGGLE_COLLECT;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ProcessCpuSeconds() - cpuStart;

    LogOpenClose(false);
    struct stat logged{};
    stat((std::string(dir) + "/bench.log").c_str(), &logged);
    StopTerminal();
    PortClose();
    close(master);
    std::filesystem::remove_all(dir);

    if (counting) {
        std::printf("%zu bytes\n", stream.size());
        return 0;
    }
    std::printf("%-7s %6.2f MB/s  %6.1f ns/byte of processor time  (%zu bytes, %d passes, %lld logged)\n",
                name.c_str(), static_cast<double>(stream.size()) / wall / 1e6,
                cpu / static_cast<double>(stream.size()) * 1e9, stream.size(), passes,
                static_cast<long long>(logged.st_size));
    return 0;
}
