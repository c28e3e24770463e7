// Transfer speed of the built-in engines against lrzsz on the simulated line: each case
// runs our engine against an lrzsz program, and the lrzsz pair on the same line for
// comparison. Efficiency = payload / (seconds x bit rate / 10). The processor time per
// MB is taken on an unthrottled line.
//   bench_transfer_speed [--rate N] [--kbytes N] [--cpu-kbytes N]
#include "tools/linesim/LineSimulator.h"
#include "tools/linesim/PeerProgram.h"
#include "transfer/engines/BatchReceiver.h"
#include "transfer/engines/BatchSender.h"
#include "transfer/engines/DescriptorHost.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace yax;
using Clock = std::chrono::steady_clock;

struct Result {
    bool Ok = false;
    double Seconds = 0;
    double OurCpu = 0;
    double PeerCpu = 0;
};

std::string TempDir()
{
    char tmpl[] = "/tmp/yaxbench.XXXXXX";
    return ::mkdtemp(tmpl);
}

std::string Random(std::size_t n)
{
    std::mt19937 r(42);
    std::string s(n, 0);
    for (auto& c : s)
        c = static_cast<char>(r());
    return s;
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

bool Same(const std::string& path, const std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str() == bytes;
}

double ThreadCpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

int OpenRaw(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    return fd;
}

LineFaults Faults(long rate, long flip)
{
    LineFaults f;
    f.Baud = rate;
    f.FlipEvery = flip;
    return f;
}

// Our engine sends `data` to an lrzsz receiver.
Result OursToPeer(long rate, long flip, const std::string& invocation, const std::string& flags,
                  const std::vector<std::string>& peer, const std::string& data)
{
    LineSimulator line(Faults(rate, flip), Faults(rate, 0), 7);
    const std::string ours = TempDir(), theirs = TempDir();
    Write(ours + "/payload.bin", data);
    PeerProgram program;
    program.Start(line, 1, peer, theirs);
    const int fd = OpenRaw(line.PathA());
    Result r;
    const auto start = Clock::now();
    const double cpu0 = ThreadCpu();
    {
        DescriptorHost host(fd, rate, ours);
        if (invocation == "sz")
            host.Unget("**");
        BatchSender sender(host, EngineSettings::FromArguments(invocation, flags, rate > 0 ? rate : 115200));
        r.Ok = sender.Run({ours + "/payload.bin"}, nullptr) == 0;
    }
    r.OurCpu = ThreadCpu() - cpu0;
    r.Ok = program.Wait(600000) == 0 && r.Ok && Same(theirs + "/payload.bin", data);
    r.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.PeerCpu = program.CpuSeconds();
    ::close(fd);
    std::filesystem::remove_all(ours);
    std::filesystem::remove_all(theirs);
    return r;
}

// An lrzsz sender sends `data` to our engine.
Result PeerToOurs(long rate, long flip, const std::vector<std::string>& peer, const std::string& invocation,
                  const std::string& flags, const std::string& data)
{
    LineSimulator line(Faults(rate, 0), Faults(rate, flip), 7);
    const std::string ours = TempDir(), theirs = TempDir();
    Write(theirs + "/payload.bin", data);
    const int fd = OpenRaw(line.PathA());
    PeerProgram program;
    Result r;
    const auto start = Clock::now();
    program.Start(line, 1, peer, theirs);
    const double cpu0 = ThreadCpu();
    {
        DescriptorHost host(fd, rate, ours);
        BatchReceiver receiver(host, EngineSettings::FromArguments(invocation, flags, rate > 0 ? rate : 115200));
        r.Ok = receiver.Run(ours) == 0;
    }
    r.OurCpu = ThreadCpu() - cpu0;
    r.Ok = program.Wait(600000) == 0 && r.Ok && Same(ours + "/payload.bin", data);
    r.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.PeerCpu = program.CpuSeconds();
    ::close(fd);
    std::filesystem::remove_all(ours);
    std::filesystem::remove_all(theirs);
    return r;
}

// The lrzsz pair on the same line: the sender on side B, the receiver on side A.
Result PeerToPeer(long rate, long flip, const std::vector<std::string>& sender, const std::vector<std::string>& receiver,
                  const std::string& data)
{
    LineSimulator line(Faults(rate, 0), Faults(rate, flip), 7);
    const std::string a = TempDir(), b = TempDir();
    Write(b + "/payload.bin", data);
    PeerProgram rx, tx;
    Result r;
    const auto start = Clock::now();
    rx.Start(line, 0, receiver, a);
    tx.Start(line, 1, sender, b);
    // lrzsz runs far ahead of a noisy line on a pseudo-terminal; it gets two minutes.
    const int txStatus = tx.Wait(120000);
    const int rxStatus = rx.Wait(5000);
    r.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.Ok = txStatus == 0 && rxStatus == 0 && Same(a + "/payload.bin", data);
    r.PeerCpu = tx.CpuSeconds() + rx.CpuSeconds();
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
    return r;
}

// Our engines on both ends: our sender on side A, our receiver on side B.
Result OursToOurs(long rate, const std::string& send, const std::string& receive, const std::string& data)
{
    LineSimulator line(Faults(rate, 0), Faults(rate, 0), 7);
    const std::string a = TempDir(), b = TempDir();
    Write(a + "/payload.bin", data);
    const int fa = OpenRaw(line.PathA()), fb = OpenRaw(line.PathB());
    Result r;
    const auto start = Clock::now();
    bool received = false;
    std::thread rx([&] {
        DescriptorHost host(fb, rate, b);
        BatchReceiver receiver(host, EngineSettings::FromArguments(receive, "-bC", rate));
        received = receiver.Run(receive == "rx" ? "payload.bin" : b) == 0;
    });
    {
        DescriptorHost host(fa, rate, a);
        BatchSender sender(host, EngineSettings::FromArguments(send, "-bk", rate));
        r.Ok = sender.Run({a + "/payload.bin"}, nullptr) == 0;
    }
    rx.join();
    r.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.Ok = r.Ok && received && Same(b + "/payload.bin", data);
    ::close(fa);
    ::close(fb);
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
    return r;
}

double Efficiency(const Result& r, std::size_t payload, long rate)
{
    return r.Ok && r.Seconds > 0 ? static_cast<double>(payload) / (r.Seconds * static_cast<double>(rate) / 10.0) : 0;
}

void Row(const char* what, const Result& r, std::size_t payload, long rate)
{
    std::printf("| %-44s | %s | %6.1f s | %5.3f |\n", what, r.Ok ? "ok    " : "FAILED", r.Seconds,
                Efficiency(r, payload, rate));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    long rate = 115200;
    std::size_t kbytes = 200, cpuKbytes = 4096;
    for (int i = 1; i + 1 < argc; i += 2) {
        const long v = std::strtol(argv[i + 1], nullptr, 10);
        if (v <= 0) {
            std::fprintf(stderr, "bench_transfer_speed: bad value %s\n", argv[i + 1]);
            return 2;
        }
        if (!std::strcmp(argv[i], "--rate"))
            rate = v;
        else if (!std::strcmp(argv[i], "--kbytes"))
            kbytes = static_cast<std::size_t>(v);
        else if (!std::strcmp(argv[i], "--cpu-kbytes"))
            cpuKbytes = static_cast<std::size_t>(v);
        else {
            std::fprintf(stderr, "usage: bench_transfer_speed [--rate N] [--kbytes N] [--cpu-kbytes N]\n");
            return 2;
        }
    }
    const std::string data = Random(kbytes * 1024);
    const std::size_t n = data.size();
    if (!std::getenv("YAX_BENCH_CPU_ONLY")) {
    std::printf("%zu bytes at %ld bit/s\n\n| case | result | time | efficiency |\n|---|---|---|---|\n", n, rate);
    Row("ZMODEM clean: ours -> rz", OursToPeer(rate, 0, "sz", "-b", {"rz", "-q"}, data), n, rate);
    Row("ZMODEM clean: sz -> ours", PeerToOurs(rate, 0, {"sz", "-q", "payload.bin"}, "rz", "-b", data), n, rate);
    Row("ZMODEM clean: sz -> rz", PeerToPeer(rate, 0, {"sz", "-q", "payload.bin"}, {"rz", "-q"}, data), n, rate);
    Row("ZMODEM 1 flip/5000 bytes: ours -> rz", OursToPeer(rate, 5000, "sz", "-b", {"rz", "-q"}, data), n, rate);
    Row("ZMODEM 1 flip/5000 bytes: sz -> rz",
        PeerToPeer(rate, 5000, {"sz", "-q", "payload.bin"}, {"rz", "-q"}, data), n, rate);
    Row("XMODEM-1K: ours -> rx", OursToPeer(rate, 0, "sx", "-bk", {"rx", "-q", "-c", "payload.bin"}, data), n, rate);
    Row("XMODEM-1K: sx -> rx",
        PeerToPeer(rate, 0, {"sx", "-q", "-k", "payload.bin"}, {"rx", "-q", "-c", "payload.bin"}, data), n, rate);
    Row("YMODEM-1K: ours -> rb", OursToPeer(rate, 0, "sb", "-bk", {"rb", "-q"}, data), n, rate);
    Row("YMODEM-1K: sb -> rb", PeerToPeer(rate, 0, {"sb", "-q", "-k", "payload.bin"}, {"rb", "-q"}, data), n, rate);
    // lrzsz's XMODEM receivers give up after a tenth of a second between two bytes, which
    // a loaded machine's scheduling can exceed; the same senders into our receiver:
    Row("XMODEM-1K: ours -> ours", OursToOurs(rate, "sx", "rx", data), n, rate);
    Row("XMODEM-1K: sx -> ours", PeerToOurs(rate, 0, {"sx", "-q", "-k", "payload.bin"}, "rx", "-bC", data), n, rate);
    Row("YMODEM-1K: ours -> ours", OursToOurs(rate, "sb", "rb", data), n, rate);
    Row("YMODEM-1K: sb -> ours", PeerToOurs(rate, 0, {"sb", "-q", "-k", "payload.bin"}, "rb", "-b", data), n, rate);

    }
    const std::string big = Random(cpuKbytes * 1024);
    const double mb = static_cast<double>(big.size()) / (1024.0 * 1024.0);
    const Result send = OursToPeer(0, 0, "sz", "-b", {"rz", "-q"}, big);
    const Result recv = PeerToOurs(0, 0, {"sz", "-q", "payload.bin"}, "rz", "-b", big);
    std::printf("\nProcessor time per MB, unthrottled, %zu KB:\n\n| side | ours | lrzsz |\n|---|---|---|\n", cpuKbytes);
    std::printf("| ZMODEM sending (ours vs sz) | %.3f s%s | %.3f s |\n", send.OurCpu / mb, send.Ok ? "" : " FAILED",
                recv.PeerCpu / mb);
    std::printf("| ZMODEM receiving (ours vs rz) | %.3f s%s | %.3f s |\n", recv.OurCpu / mb, recv.Ok ? "" : " FAILED",
                send.PeerCpu / mb);
    return 0;
}
