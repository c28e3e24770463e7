// Kermit transfer efficiency on the simulated line: the plug-in's protocol sending to
// and receiving from C-Kermit, and C-Kermit sending to C-Kermit on the same line, for
// random (binary) and text data. Efficiency = payload / (seconds x bit rate / 10).
// The plug-in runs on a minimal host over the line's device (no terminal program).
//   bench_kermit_speed [--rate N] [--kbytes N]
#include "plugins/kermit/KermitSession.h"
#include "tools/linesim/LineSimulator.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace yax;
using namespace yax::kermit;
using Clock = std::chrono::steady_clock;

int lineFd = -1;
std::string downloadDir;

int GetByteWait(int tenths)
{
    unsigned char b;
    for (;;) {
        const ssize_t n = ::read(lineFd, &b, 1);
        if (n == 1)
            return b;
        pollfd p{lineFd, POLLIN, 0};
        if (::poll(&p, 1, tenths * 100) <= 0)
            return PIP_NO_BYTE;
    }
}

int Write(const char* data, int len)
{
    while (len > 0) {
        const ssize_t n = ::write(lineFd, data, static_cast<std::size_t>(len));
        if (n < 0) {
            if (errno == EAGAIN) {
                pollfd p{lineFd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            return -1;
        }
        data += n;
        len -= static_cast<int>(n);
    }
    return 0;
}

int PutByte(int ch)
{
    const char c = static_cast<char>(ch);
    return Write(&c, 1);
}

int Pump() { return 0; }
PipStream Open(const char* name, const char* mode, int32_t) { return std::fopen(name, mode); }
int Close(PipStream s) { return std::fclose(static_cast<FILE*>(s)); }
int Seek(PipStream s, int32_t o, int w) { return std::fseek(static_cast<FILE*>(s), o, w); }
int32_t Tell(PipStream s) { return static_cast<int32_t>(std::ftell(static_cast<FILE*>(s))); }
uint32_t FWrite(const void* b, uint32_t z, uint32_t c, PipStream s)
{
    return static_cast<uint32_t>(std::fwrite(b, z, c, static_cast<FILE*>(s)));
}
uint32_t FRead(void* b, uint32_t z, uint32_t c, PipStream s)
{
    return static_cast<uint32_t>(std::fread(b, z, c, static_cast<FILE*>(s)));
}

PipHost MakeHost(const std::string& dir)
{
    PipHost h{};
    h.version = PIP_VERSION;
    std::snprintf(h.downloadPath, sizeof h.downloadPath, "%s", dir.c_str());
    h.getByteWait = GetByteWait;
    h.write = Write;
    h.putByte = PutByte;
    h.pumpMessages = Pump;
    h.fileOpen = Open;
    h.fileClose = Close;
    h.fileSeek = Seek;
    h.fileTell = Tell;
    h.fileWrite = FWrite;
    h.fileRead = FRead;
    return h;
}

bool OpenLine(const std::string& path)
{
    lineFd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (lineFd < 0)
        return false;
    termios t{};
    ::tcgetattr(lineFd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(lineFd, TCSANOW, &t);
    return true;
}

pid_t StartKermit(const std::string& device, long rate, const std::vector<std::string>& args, const std::string& dir)
{
    std::vector<std::string> argv = {"kermit", "-Y", "-q", "-l", device, "-b", std::to_string(rate)};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0 || ::chdir(dir.c_str()) != 0)
            ::_exit(126);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execvp(raw[0], raw.data());
        ::_exit(127);
    }
    return pid;
}

int WaitKermit(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string MakeDir(const char* tag)
{
    std::string t = std::string("/tmp/yaxkbench-") + tag + ".XXXXXX";
    return ::mkdtemp(t.data());
}

void WriteFile(const std::string& path, const std::string& data)
{
    std::ofstream(path, std::ios::binary) << data;
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

enum class Case { Pair, WeSend, WeReceive };

// One transfer of `data` as "data.bin"; the seconds it took, or -1 when it failed.
double Run(Case c, const std::string& data, long rate)
{
    LineFaults f;
    f.Baud = rate;
    LineSimulator line(f, f, 1);
    if (!line.Ok())
        return -1;
    const std::string a = MakeDir("a"), b = MakeDir("b");
    WriteFile(a + "/data.bin", data);
    double seconds = -1;
    // A C-Kermit receiver gets a second to open its line, so that no sender's first
    // Send-Init is lost to its start-up; the clock starts with the sender.
    pid_t receiver = -1;
    if (c != Case::WeReceive) {
        receiver = StartKermit(line.PathB(), rate, {"-i", "-r"}, b);
        ::sleep(1);
    }
    const auto start = Clock::now();
    bool ok = false;
    if (c == Case::Pair) {
        const pid_t sender = StartKermit(line.PathA(), rate, {"-i", "-s", "data.bin"}, a);
        ok = WaitKermit(sender) == 0;
        ok = WaitKermit(receiver) == 0 && ok;
        ok = ok && Slurp(b + "/data.bin") == data;
    } else if (c == Case::WeSend) {
        if (OpenLine(line.PathA())) {
            PipHost host = MakeHost(a);
            KermitSession session(host, DefaultSettings(), nullptr);
            std::string name = a + "/data.bin";
            char* list[] = {name.data(), nullptr};
            ok = session.Send(list);
        }
        ok = WaitKermit(receiver) == 0 && ok;
        ok = ok && Slurp(b + "/data.bin") == data;
    } else {
        const pid_t sender = StartKermit(line.PathB(), rate, {"-i", "-s", "data.bin"}, a);
        if (OpenLine(line.PathA())) {
            PipHost host = MakeHost(b);
            KermitSession session(host, DefaultSettings(), nullptr);
            ok = session.Receive(nullptr);
        }
        ok = WaitKermit(sender) == 0 && ok;
        ok = ok && Slurp(b + "/DATA.BIN") == data;
    }
    if (ok)
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (lineFd >= 0)
        ::close(lineFd);
    lineFd = -1;
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    long rate = 115200;
    long kbytes = 200;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--rate"))
            rate = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--kbytes"))
            kbytes = std::atol(argv[i + 1]);
    }
    std::mt19937 r(7);
    std::string random(static_cast<std::size_t>(kbytes) * 1024, '\0');
    for (auto& ch : random)
        ch = static_cast<char>(r() & 0xFF);
    std::string text;
    for (int i = 0; text.size() < random.size(); ++i)
        text += "Line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog.\n";
    text.resize(random.size());
    std::printf("Kermit on the simulated line at %ld bit/s, %ld KB per transfer\n", rate, kbytes);
    std::printf("%-28s %-8s %10s %10s\n", "transfer", "data", "seconds", "efficiency");
    const struct {
        Case C;
        const char* Name;
    } cases[] = {{Case::Pair, "C-Kermit -> C-Kermit"}, {Case::WeSend, "PIPWREN -> C-Kermit"},
                 {Case::WeReceive, "C-Kermit -> PIPWREN"}};
    for (const auto& data : {std::make_pair("random", &random), std::make_pair("text", &text)}) {
        for (const auto& c : cases) {
            const double s = Run(c.C, *data.second, rate);
            if (s < 0)
                std::printf("%-28s %-8s %10s %10s\n", c.Name, data.first, "failed", "-");
            else
                std::printf("%-28s %-8s %10.2f %10.3f\n", c.Name, data.first, s,
                            static_cast<double>(data.second->size()) / (s * rate / 10.0));
            std::fflush(stdout);
        }
    }
    return 0;
}
