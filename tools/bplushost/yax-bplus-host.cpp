// yax-bplus-host: plays a B+ online service on a line for tests and trials.
//   yax-bplus-host [--line DEVICE] [options]     (without --line: standard input and output)
// Exit status: 0 done, 1 protocol failure, 2 usage or file error, 3 the uploaded file
// differs from --expect, 4 the terminal sent a failure packet.
#include "tools/bplushost/BPlusHostSim.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

const char* kUsage =
    "usage: yax-bplus-host [--line DEVICE] [--no-enq] [--plus long|short|none] [--plus-bytes N]\n"
    "  [--ws N] [--wr N] [--bs N] [--cm N] [--dq N] [--quote HEX16]\n"
    "  [--send FILE [--name NAME] [--size-info [--size-name NAME]] [--restart-after N]\n"
    "   [--fail-after N [--fail-text CODE+TEXT]]]\n"
    "  [--receive NAME [--save PATH] [--expect FILE] [--nak N*K] [--lose-ack N] [--silent-from N]]\n"
    "  [--ascii] [--repeat-request K] [--bad-check N*K] [--drop N] [--repeat N] [--enq-mid N]\n"
    "  [--timeout SECONDS] [--attempts N] [--quiet]\n"
    "Packet numbers count the data packets from 1; N*K spoils K transmissions of packet N.\n";

// "N" or "N*K" into the map.
bool AddFault(std::map<int, int>& faults, const char* text)
{
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    long k = 1;
    if (*end == '*')
        k = std::strtol(end + 1, &end, 10);
    if (*end || n < 1 || k < 1)
        return false;
    faults[static_cast<int>(n)] += static_cast<int>(k);
    return true;
}

int Number(const char* text, int lo, int hi, bool& ok)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*end || v < lo || v > hi)
        ok = false;
    return static_cast<int>(v);
}

} // namespace

int main(int argc, char** argv)
{
    yax::bplushost::HostOptions o;
    o.Fd = 0;
    o.OutFd = 1;
    std::string line;
    bool quiet = false;
    bool ok = true;
    for (int i = 1; i < argc && ok; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        auto take = [&]() -> const char* {
            if (!v) {
                ok = false;
                return "";
            }
            ++i;
            return v;
        };
        if (a == "--line") line = take();
        else if (a == "--no-enq") o.SendEnq = false;
        else if (a == "--plus") o.PlusForm = take();
        else if (a == "--plus-bytes") o.PlusBytes = Number(take(), 1, 18, ok);
        else if (a == "--ws") o.Ws = Number(take(), 0, 255, ok);
        else if (a == "--wr") o.Wr = Number(take(), 0, 255, ok);
        else if (a == "--bs") o.Bs = Number(take(), 0, 255, ok);
        else if (a == "--cm") o.Cm = Number(take(), 0, 255, ok);
        else if (a == "--dq") o.Dq = Number(take(), 0, 255, ok);
        else if (a == "--quote") {
            const std::string hex = take();
            ok = ok && hex.size() == 16;
            for (int k = 0; ok && k < 8; ++k)
                o.QuoteSet[k] = static_cast<uint8_t>(std::strtoul(hex.substr(2 * k, 2).c_str(), nullptr, 16));
        }
        else if (a == "--send") o.SendFile = take();
        else if (a == "--name") o.SendName = take();
        else if (a == "--size-info") o.SizeInfo = true;
        else if (a == "--size-name") o.SizeInfoName = take();
        else if (a == "--restart-after") o.RestartAfter = Number(take(), 1, 1 << 20, ok);
        else if (a == "--fail-after") o.FailAfter = Number(take(), 1, 1 << 20, ok);
        else if (a == "--fail-text") o.FailText = take();
        else if (a == "--receive") o.ReceiveName = take();
        else if (a == "--save") o.SavePath = take();
        else if (a == "--expect") o.ExpectFile = take();
        else if (a == "--nak") ok = ok && AddFault(o.NakFirst, take());
        else if (a == "--lose-ack") ok = ok && AddFault(o.LoseAck, take());
        else if (a == "--silent-from") o.SilentFrom = Number(take(), 1, 1 << 20, ok);
        else if (a == "--ascii") o.Ascii = true;
        else if (a == "--repeat-request") o.RepeatRequest = Number(take(), 0, 100, ok);
        else if (a == "--bad-check") ok = ok && AddFault(o.BadCheck, take());
        else if (a == "--drop") ok = ok && AddFault(o.Drop, take());
        else if (a == "--repeat") ok = ok && AddFault(o.Repeat, take());
        else if (a == "--enq-mid") ok = ok && AddFault(o.EnqMid, take());
        else if (a == "--timeout") o.TimeoutMs = Number(take(), 1, 600, ok) * 1000;
        else if (a == "--attempts") o.Attempts = Number(take(), 1, 1000, ok);
        else if (a == "--quiet") quiet = true;
        else ok = false;
    }
    if (!ok || (o.PlusForm != "long" && o.PlusForm != "short" && o.PlusForm != "none")) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!line.empty()) {
        const int fd = ::open(line.c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0) {
            std::fprintf(stderr, "yax-bplus-host: %s: %s\n", line.c_str(), std::strerror(errno));
            return 2;
        }
        termios t{};
        if (::tcgetattr(fd, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(fd, TCSANOW, &t);
        }
        o.Fd = fd;
        o.OutFd = -1;
    }
    const yax::bplushost::HostReport r = yax::bplushost::RunHost(o);
    if (!quiet) {
        std::fputs(r.Log.c_str(), stderr);
        if (!r.EnqAnswer.empty()) {
            std::fprintf(stderr, "enq answer:");
            for (uint8_t b : r.EnqAnswer)
                std::fprintf(stderr, " %02x", b);
            std::fputc('\n', stderr);
        }
        std::fprintf(stderr, "naks received: %d\n", r.NaksReceived);
        if (!r.TerminalParams.empty()) {
            std::fprintf(stderr, "terminal parameters:");
            for (uint8_t b : r.TerminalParams)
                std::fprintf(stderr, " %02x", b);
            std::fputc('\n', stderr);
        }
        if (!r.TerminalFailure.empty())
            std::fprintf(stderr, "terminal failure: %s\n", r.TerminalFailure.c_str());
        std::fprintf(stderr, "result: %s\n", r.ExitStatus == 0 ? "ok" : "failed");
    }
    return r.ExitStatus;
}
