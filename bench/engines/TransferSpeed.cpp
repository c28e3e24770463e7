// Transfer speed of yax-transfer against lrzsz on the simulated line, in one run: each
// case runs the command-line tool against an lrzsz program, and the lrzsz pair on the
// same line for comparison. Both ends are separate programs on the two sides of one
// simulator; the time runs from the start of the first to the end of the last.
// Efficiency = payload / (seconds x bit rate / 10). Processor time per MB is taken on
// an unthrottled line, each program's own (user + system).
// With --repeat N every case runs N times and the median run is reported (a loaded
// machine's scheduling moves single runs by several per cent).
//   bench_transfer_speed [--rate N] [--kbytes N] [--cpu-kbytes N] [--repeat N] [--tool PATH] [--only WORD]
#include "tools/linesim/LineSimulator.h"
#include "tools/linesim/PeerProgram.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace yax;
using Clock = std::chrono::steady_clock;

#ifdef YAX_TRANSFER_TOOL
std::string toolPath = YAX_TRANSFER_TOOL;
#else
std::string toolPath = "yax-transfer";
#endif

long unthrottledRate = 1000000000;

struct Result {
    bool Ok = false;
    double Seconds = 0;
    double SenderCpu = 0;
    double ReceiverCpu = 0;
    std::string Problem;
};

std::string TempDir()
{
    char tmpl[] = "/tmp/yaxbench.XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    return made ? made : "/tmp";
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

// One end of a case: an lrzsz command line, or yax-transfer with its protocol.
struct End {
    std::vector<std::string> Argv;  // lrzsz: the whole command line
    std::string Protocol;           // yax-transfer: the engine name
    bool Ours() const { return !Protocol.empty(); }
};

End Peer(std::vector<std::string> argv) { return End{std::move(argv), {}}; }
End Ours(std::string protocol) { return End{{}, std::move(protocol)}; }

std::vector<std::string> ToolArgs(const End& end, bool send, const LineSimulator& line, int side, long rate)
{
    std::vector<std::string> a = {toolPath, send ? "send" : "receive", "--protocol", end.Protocol, "--device",
                                  side == 0 ? line.PathA() : line.PathB(), "--dir", ".", "--exists", "overwrite"};
    // Unthrottled, the tool is told a rate above what the pseudo-terminals carry, so
    // that its pacing (a little queued ahead of the line) never holds it back; with
    // --unthrottled-rate 4000000 it paces at 400 KB/s.
    a.push_back("--rate");
    a.push_back(std::to_string(rate > 0 ? rate : unthrottledRate));
    if (send || end.Protocol.rfind("xmodem", 0) == 0)
        a.push_back("payload.bin");
    return a;
}

// The sender on side A, the receiver on side B; flips on the way of the data.
Result Run(long rate, long flip, const End& sender, const End& receiver, const std::string& data, int limitMs)
{
    LineFaults forward, back;
    forward.Baud = back.Baud = rate;
    forward.FlipEvery = flip;
    LineSimulator line(forward, back, 7);
    Result r;
    if (!line.Ok()) {
        r.Problem = line.Error();
        return r;
    }
    const std::string a = TempDir(), b = TempDir();
    Write(a + "/payload.bin", data);
    PeerProgram tx, rx;
    const auto start = Clock::now();
    const bool started =
        rx.Start(line, 1, receiver.Ours() ? ToolArgs(receiver, false, line, 1, rate) : receiver.Argv, b,
                 !receiver.Ours()) &&
        tx.Start(line, 0, sender.Ours() ? ToolArgs(sender, true, line, 0, rate) : sender.Argv, a, !sender.Ours());
    const int txStatus = started ? tx.Wait(limitMs) : -1;
    const int left = limitMs - static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   Clock::now() - start).count());
    const int rxStatus = started ? rx.Wait(std::max(left, 5000)) : -1;
    r.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.SenderCpu = tx.CpuSeconds();
    r.ReceiverCpu = rx.CpuSeconds();
    const bool same = Same(b + "/payload.bin", data);
    r.Ok = started && txStatus == 0 && rxStatus == 0 && same;
    if (!r.Ok) {
        char text[96];
        std::snprintf(text, sizeof text, "sender %d, receiver %d, file %s", txStatus, rxStatus,
                      same ? "identical" : "differs");
        r.Problem = text;
        // The last line each program wrote to its error stream says why.
        for (const PeerProgram* p : {&tx, &rx}) {
            std::string err = p->ErrorOutput();
            while (!err.empty() && (err.back() == '\n' || err.back() == '\r'))
                err.pop_back();
            const auto cut = err.find_last_of("\r\n");
            if (!err.empty())
                r.Problem += " / " + err.substr(cut == std::string::npos ? 0 : cut + 1, 80);
        }
    }
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
    return r;
}

int repeat = 1;

// The case run `repeat` times: the median of the successful runs by time (failures
// count as the slowest), with how many failed.
Result Median(const std::function<Result()>& run)
{
    std::vector<Result> runs;
    for (int i = 0; i < repeat; ++i)
        runs.push_back(run());
    std::sort(runs.begin(), runs.end(), [](const Result& a, const Result& b) {
        if (a.Ok != b.Ok)
            return a.Ok;
        return a.Seconds < b.Seconds;
    });
    Result r = runs[runs.size() / 2];
    const auto failed = std::count_if(runs.begin(), runs.end(), [](const Result& x) { return !x.Ok; });
    if (failed > 0 && r.Ok)
        r.Problem = std::to_string(failed) + " of " + std::to_string(runs.size()) + " runs failed";
    return r;
}

// Keeps the smallest processor times of successful runs in `into`.
void Lowest(Result& into, const Result& r)
{
    if (!r.Ok) {
        if (!into.Ok)
            into = r;
        return;
    }
    if (!into.Ok) {
        into = r;
        return;
    }
    into.SenderCpu = std::min(into.SenderCpu, r.SenderCpu);
    into.ReceiverCpu = std::min(into.ReceiverCpu, r.ReceiverCpu);
    into.Seconds = std::min(into.Seconds, r.Seconds);
}

double Efficiency(const Result& r, std::size_t payload, long rate)
{
    return r.Ok && r.Seconds > 0 ? static_cast<double>(payload) / (r.Seconds * static_cast<double>(rate) / 10.0) : 0;
}

void Row(const char* what, std::size_t payload, long rate, const std::function<Result()>& run)
{
    const Result r = Median(run);
    std::printf("| %-46s | %-6s | %6.1f s | %5.3f |%s%s\n", what, r.Ok ? "ok" : "FAILED", r.Seconds,
                Efficiency(r, payload, rate), r.Problem.empty() ? "" : " ", r.Problem.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    long rate = 115200;
    std::size_t kbytes = 200, cpuKbytes = 4096;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--tool") {
            // The programs run in their own directories.
            toolPath = std::filesystem::absolute(argv[i + 1]).string();
            continue;
        }
        if (opt == "--only") {
            only = argv[i + 1];
            continue;
        }
        const long v = std::strtol(argv[i + 1], nullptr, 10);
        if (v <= 0) {
            std::fprintf(stderr, "bench_transfer_speed: bad value %s\n", argv[i + 1]);
            return 2;
        }
        if (opt == "--rate")
            rate = v;
        else if (opt == "--kbytes")
            kbytes = static_cast<std::size_t>(v);
        else if (opt == "--cpu-kbytes")
            cpuKbytes = static_cast<std::size_t>(v);
        else if (opt == "--unthrottled-rate")
            unthrottledRate = v;
        else if (opt == "--repeat")
            repeat = static_cast<int>(std::min(v, 15L));
        else {
            std::fprintf(stderr, "usage: bench_transfer_speed [--rate N] [--kbytes N] [--cpu-kbytes N] "
                                 "[--repeat N] [--unthrottled-rate N] [--tool PATH] "
                                 "[--only zmodem|noise|xmodem|ymodem|cpu]\n");
            return 2;
        }
    }
    if (argc % 2 == 0) {
        std::fprintf(stderr, "bench_transfer_speed: %s needs a value\n", argv[argc - 1]);
        return 2;
    }
    auto want = [&](const char* group) { return only.empty() || only == group; };
    const std::string data = Random(kbytes * 1024);
    const std::size_t n = data.size();
    constexpr int kLimit = 300000;
    std::printf("yax-transfer (%s) against lrzsz, %zu bytes at %ld bit/s, median of %d run%s\n\n", toolPath.c_str(),
                n, rate, repeat, repeat == 1 ? "" : "s");
    std::printf("| case | result | time | efficiency |\n|---|---|---|---|\n");
    if (want("zmodem")) {
        Row("ZMODEM clean: yax-transfer -> rz", n, rate,
            [&] { return Run(rate, 0, Ours("zmodem"), Peer({"rz", "-q"}), data, kLimit); });
        Row("ZMODEM clean: sz -> yax-transfer", n, rate,
            [&] { return Run(rate, 0, Peer({"sz", "-q", "payload.bin"}), Ours("zmodem"), data, kLimit); });
        Row("ZMODEM clean: sz -> rz", n, rate,
            [&] { return Run(rate, 0, Peer({"sz", "-q", "payload.bin"}), Peer({"rz", "-q"}), data, kLimit); });
    }
    if (want("noise")) {
        Row("ZMODEM 1 flip/5000 bytes: yax-transfer -> rz", n, rate,
            [&] { return Run(rate, 5000, Ours("zmodem"), Peer({"rz", "-q"}), data, kLimit); });
        // lrzsz's sender runs far ahead of the line on a pseudo-terminal; two minutes.
        Row("ZMODEM 1 flip/5000 bytes: sz -> rz", n, rate,
            [&] { return Run(rate, 5000, Peer({"sz", "-q", "payload.bin"}), Peer({"rz", "-q"}), data, 120000); });
    }
    if (want("xmodem")) {
        const End rx = Peer({"rx", "-q", "-c", "payload.bin"});
        const End sx = Peer({"sx", "-q", "-k", "payload.bin"});
        Row("XMODEM-1K: yax-transfer -> rx", n, rate,
            [&] { return Run(rate, 0, Ours("xmodem-1k"), rx, data, kLimit); });
        Row("XMODEM-1K: sx -k -> rx", n, rate, [&] { return Run(rate, 0, sx, rx, data, kLimit); });
        Row("XMODEM-1K: sx -k -> yax-transfer", n, rate,
            [&] { return Run(rate, 0, sx, Ours("xmodem-1k"), data, kLimit); });
    }
    if (want("ymodem")) {
        const End rb = Peer({"rb", "-q"});
        const End sb = Peer({"sb", "-q", "-k", "payload.bin"});
        Row("YMODEM-1K: yax-transfer -> rb", n, rate, [&] { return Run(rate, 0, Ours("ymodem"), rb, data, kLimit); });
        Row("YMODEM-1K: sb -k -> rb", n, rate, [&] { return Run(rate, 0, sb, rb, data, kLimit); });
        Row("YMODEM-1K: sb -k -> yax-transfer", n, rate,
            [&] { return Run(rate, 0, sb, Ours("ymodem"), data, kLimit); });
    }
    if (want("cpu")) {
        const std::string big = Random(cpuKbytes * 1024);
        const double mb = static_cast<double>(big.size()) / (1024.0 * 1024.0);
        // Processor time only grows with disturbance (other programs, cache misses), so
        // each program's smallest figure over the runs is taken; the three cases take
        // turns so that a busy spell of the machine falls on all of them.
        Result send, recv, pair;
        for (int i = 0; i < repeat; ++i) {
            Lowest(send, Run(0, 0, Ours("zmodem"), Peer({"rz", "-q"}), big, kLimit));
            Lowest(recv, Run(0, 0, Peer({"sz", "-q", "payload.bin"}), Ours("zmodem"), big, kLimit));
            Lowest(pair, Run(0, 0, Peer({"sz", "-q", "payload.bin"}), Peer({"rz", "-q"}), big, kLimit));
        }
        auto cpu = [&](const Result& r, double seconds) {
            static char text[4][48];
            static int slot = 0;
            char* t = text[slot++ & 3];
            std::snprintf(t, 48, "%.4f s%s", seconds / mb, r.Ok ? "" : " FAILED");
            return t;
        };
        std::printf("\nProcessor time per MB, unthrottled ZMODEM, %zu KB (each program's own, the least of %d "
                    "runs; yax-transfer told %ld bit/s):\n\n",
                    cpuKbytes, repeat, unthrottledRate);
        std::printf("| side | yax-transfer | lrzsz |\n|---|---|---|\n");
        std::printf("| sending (yax-transfer -> rz, sz -> rz) | %s | %s |\n", cpu(send, send.SenderCpu),
                    cpu(pair, pair.SenderCpu));
        std::printf("| receiving (sz -> yax-transfer, sz -> rz) | %s | %s |\n", cpu(recv, recv.ReceiverCpu),
                    cpu(pair, pair.ReceiverCpu));
        std::printf("\nshortest wall time: %.2f s / %.2f s / %.2f s (send, receive, lrzsz pair)\n", send.Seconds,
                    recv.Seconds, pair.Seconds);
        for (const Result* r : {&send, &recv, &pair})
            if (!r->Ok)
                std::printf("failed: %s\n", r->Problem.c_str());
    }
    return 0;
}
