// How much of one core the program uses while a host sends continuously at a serial
// line's speed: starts the program on a pseudo-terminal, sends one of the benchmark
// streams ("plain" text lines or an "ansi" mailbox screen) paced to the bit rate (ten
// bits a byte), and reads the program's processor time from /proc over the measured
// seconds. The display is whatever the environment gives (run it under xvfb-run to
// include drawing on an X server, or with QT_QPA_PLATFORM=offscreen).
//   usage: bench_termview_cpu [--seconds N] [--bps RATE] [--stream plain|ansi] [PROGRAM]
#include "bench/terminal/Streams.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// utime + stime of a process, in seconds.
double ProcessorSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // Fields after the command name, which ends with the last ')'.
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
    char buf[4096];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = 20;
    long bps = 115200;
    std::string stream = "plain";
    std::string program = YAX_PROGRAM;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
        else if (a == "--bps" && i + 1 < argc)
            bps = std::atol(argv[++i]);
        else if (a == "--stream" && i + 1 < argc)
            stream = argv[++i];
        else
            program = a;
    }

    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("pseudo-terminal");
        return 1;
    }
    std::string slave = ::ptsname(master);
    int hold = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
    termios tio{};
    ::tcgetattr(hold, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(hold, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, O_NONBLOCK);

    char home[] = "/tmp/yaxbench.XXXXXX";
    if (!::mkdtemp(home)) {
        std::perror("mkdtemp");
        return 1;
    }
    ::setenv("YAXHOME", home, 1);
    ::setenv("YAX_LOCKDIR", home, 1);
    std::vector<std::string> words = {program, "/U", slave};
    std::vector<char*> args;
    for (std::string& w : words)
        args.push_back(w.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "can't start %s\n", program.c_str());
        return 1;
    }

    // Let the program come up before measuring.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    Drain(master);

    const std::string text = yax::bench::NamedStream(stream, static_cast<std::size_t>(bps / 10 * (seconds + 1)));
    const double bytesPerSecond = static_cast<double>(bps) / 10.0;
    const double before = ProcessorSeconds(pid);
    const auto start = Clock::now();
    std::size_t sent = 0;
    while (Clock::now() - start < std::chrono::seconds(seconds) && sent < text.size()) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const auto due = std::min(text.size(), static_cast<std::size_t>(elapsed * bytesPerSecond));
        if (due > sent) {
            ssize_t n = ::write(master, text.data() + sent, due - sent);
            if (n > 0)
                sent += static_cast<std::size_t>(n);
        }
        Drain(master);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double used = ProcessorSeconds(pid) - before;

    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    std::string cleanup = std::string("rm -rf ") + home;
    if (std::system(cleanup.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", home);

    std::printf("%s stream at %ld bit/s: %zu bytes in %.1f s (%.0f bytes/s); the program used %.2f s of "
                "processor time: %.1f%% of one core\n",
                stream.c_str(), bps, sent, wall, static_cast<double>(sent) / wall, used, 100.0 * used / wall);
    return 0;
}
