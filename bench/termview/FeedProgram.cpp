// Feeds a stream file to a terminal program through a pseudo-terminal and measures how
// fast it takes the bytes and how much processor time it and the X server use. Two
// ways in:
//   bench_feed [options] -- PROGRAM ARGS...   starts PROGRAM with "{tty}" in ARGS
//       replaced by the slave side of a new pseudo-terminal and writes into its master
//       side (the way YAX reads a serial line);
//   bench_feed --self [options]               runs inside the terminal program (as its
//       command) and writes to its own terminal; the program measured is the parent.
// Options: --file F (the bytes), --bps RATE (0: as fast as the program takes them;
// else paced at ten bits a byte), --seconds S (paced and idle runs), --idle (write
// nothing, measure the quiet program), --xserver PID (its processor time is reported
// too), --label TEXT, --result FILE (the report line is appended there; else printed).
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The processor time of a process, all its threads, in seconds (0 when it cannot be
// read): to the nanosecond from its CPU-time clock, else utime + stime from /proc in
// 10-ms ticks (an idle second's work is far below one tick).
double ProcessorSeconds(pid_t pid)
{
    if (pid <= 0)
        return 0;
    clockid_t clock{};
    timespec spent{};
    if (::clock_getcpuclockid(pid, &clock) == 0 && ::clock_gettime(clock, &spent) == 0)
        return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) / 1e9;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line) || line.rfind(')') == std::string::npos)
        return 0;
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; rest >> field; ++i) {
        if (i == 14)
            utime = std::stoll(field);
        if (i == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void Drain(int fd)
{
    if (fd < 0)
        return;
    char buf[4096];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
}

void MakeRaw(int fd)
{
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
}

struct Settings {
    std::string File;
    long Bps = 0;
    int Seconds = 10;
    bool Idle = false;
    bool Self = false;
    pid_t XServer = 0;
    std::string Label = "program";
    std::string Result;
    std::vector<std::string> Program;
};

} // namespace

int main(int argc, char** argv)
{
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--file")
            s.File = next();
        else if (a == "--bps")
            s.Bps = std::atol(next().c_str());
        else if (a == "--seconds")
            s.Seconds = std::max(1, std::atoi(next().c_str()));
        else if (a == "--idle")
            s.Idle = true;
        else if (a == "--self")
            s.Self = true;
        else if (a == "--xserver")
            s.XServer = static_cast<pid_t>(std::atol(next().c_str()));
        else if (a == "--label")
            s.Label = next();
        else if (a == "--result")
            s.Result = next();
        else if (a == "--") {
            s.Program.assign(argv + i + 1, argv + argc);
            break;
        } else {
            std::fprintf(stderr, "bench_feed: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if ((!s.Self && s.Program.empty()) || (!s.Idle && s.File.empty())) {
        std::fprintf(stderr, "usage: bench_feed [--self] --file F [--bps N] [--seconds S] [--idle] "
                             "[--xserver PID] [--label L] [--result OUT] [-- PROGRAM ARGS...]\n");
        return 2;
    }
    std::string bytes;
    if (!s.Idle) {
        std::ifstream in(s.File, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "bench_feed: %s: %s\n", s.File.c_str(), std::strerror(errno));
            return 1;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    int out = -1;    // where the bytes go
    int replies = -1; // what the program sends back, read and dropped
    pid_t measured = 0;
    pid_t child = 0;
    if (s.Self) {
        out = STDOUT_FILENO;
        MakeRaw(out);
        measured = ::getppid();
        std::this_thread::sleep_for(std::chrono::seconds(2));
    } else {
        int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
            std::perror("bench_feed: pseudo-terminal");
            return 1;
        }
        const std::string slave = ::ptsname(master);
        int hold = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
        MakeRaw(hold);
        std::vector<std::string> words = s.Program;
        for (std::string& w : words)
            if (w == "{tty}")
                w = slave;
        std::vector<char*> args;
        for (std::string& w : words)
            args.push_back(w.data());
        args.push_back(nullptr);
        if (::posix_spawnp(&child, words[0].c_str(), nullptr, nullptr, args.data(), environ) != 0) {
            std::fprintf(stderr, "bench_feed: can't start %s\n", words[0].c_str());
            return 1;
        }
        measured = child;
        out = master;
        // The master is non-blocking (for the replies); writes wait in poll().
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        replies = master;
        // Let the program come up before measuring.
        std::this_thread::sleep_for(std::chrono::seconds(4));
        Drain(replies);
    }

    const double cpuBefore = ProcessorSeconds(measured);
    const double xBefore = ProcessorSeconds(s.XServer);
    const auto start = Clock::now();
    std::size_t sent = 0;
    std::size_t due = 0;
    if (s.Idle) {
        std::this_thread::sleep_for(std::chrono::seconds(s.Seconds));
    } else if (s.Bps <= 0) {
        // As fast as the program takes them: each write waits until it has room.
        while (sent < bytes.size()) {
            const ssize_t n = ::write(out, bytes.data() + sent, std::min<std::size_t>(bytes.size() - sent, 65536));
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                pollfd p{out, POLLOUT, 0};
                ::poll(&p, 1, 100);
                Drain(replies);
                continue;
            }
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
            Drain(replies);
        }
        due = bytes.size();
    } else {
        ::fcntl(out, F_SETFL, ::fcntl(out, F_GETFL) | O_NONBLOCK);
        const double perSecond = static_cast<double>(s.Bps) / 10.0;
        while (Clock::now() - start < std::chrono::seconds(s.Seconds)) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            due = std::min(bytes.size(), static_cast<std::size_t>(elapsed * perSecond));
            if (due > sent) {
                const ssize_t n = ::write(out, bytes.data() + sent, due - sent);
                if (n > 0)
                    sent += static_cast<std::size_t>(n);
            }
            Drain(replies);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = ProcessorSeconds(measured) - cpuBefore;
    const double x = ProcessorSeconds(s.XServer) - xBefore;

    if (child > 0) {
        ::kill(child, SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }

    char line[256];
    const char* mode = s.Idle ? "idle" : s.Bps <= 0 ? "unthrottled" : "paced";
    std::snprintf(line, sizeof line, "%-6s %-12s %-8s %10.3f MB/s taken %5.1f %%  cpu %6.2f %%  X %6.2f %%\n",
                  s.Label.c_str(), mode, s.Idle ? "-" : s.File.substr(s.File.rfind('/') + 1).c_str(),
                  static_cast<double>(sent) / wall / 1e6, due ? 100.0 * static_cast<double>(sent) / static_cast<double>(due) : 0.0,
                  100.0 * cpu / wall, 100.0 * x / wall);
    if (s.Result.empty()) {
        std::fputs(line, stdout);
    } else if (std::FILE* f = std::fopen(s.Result.c_str(), "a")) {
        std::fputs(line, f);
        std::fclose(f);
    } else {
        std::fprintf(stderr, "bench_feed: %s: %s\n", s.Result.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}
