// Starts the program on the built-in demo line: a pseudo-terminal whose other end is
// served by the demo host in this process. Arguments are passed on to the program;
// the demo line takes the place of a device.
#include "tools/demo/DemoHost.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

std::string ProgramPath(const char* self)
{
    if (const char* env = std::getenv("YAX_PROGRAM"); env && *env)
        return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const char* rel : {"yax", "../../gui/yax", "../gui/yax"}) {
            auto candidate = exe.parent_path() / rel;
            if (std::filesystem::is_regular_file(candidate, ec))
                return candidate.lexically_normal().string();
        }
    }
#ifdef YAX_PROGRAM_PATH
    if (std::filesystem::is_regular_file(YAX_PROGRAM_PATH, ec))
        return YAX_PROGRAM_PATH;
#endif
    (void)self;
    return "yax";
}

void WriteAll(int fd, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                ::usleep(1000);
                continue;
            }
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

int main(int argc, char** argv)
{
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("yax-demo: pseudo-terminal");
        return 1;
    }
    std::string slave = ::ptsname(master);
    // Hold the line open ourselves so that it does not hang up before the program has
    // opened it, and keep the host's side raw.
    int hold = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (hold >= 0 && ::tcgetattr(hold, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(hold, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);

    std::vector<std::string> args = {ProgramPath(argv[0])};
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    args.push_back(slave);

    pid_t child = ::fork();
    if (child < 0) {
        std::perror("yax-demo: fork");
        return 1;
    }
    if (child == 0) {
        std::vector<char*> cargs;
        for (auto& a : args)
            cargs.push_back(a.data());
        cargs.push_back(nullptr);
        ::execvp(cargs[0], cargs.data());
        std::fprintf(stderr, "yax-demo: can't start %s: %s\n", cargs[0], std::strerror(errno));
        _exit(127);
    }

    yax::demo::DemoHost host;
    bool greeted = false;
    int waited = 0;
    for (;;) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
        pollfd p{master, POLLIN, 0};
        int ready = ::poll(&p, 1, 100);
        // Greet once the program has had a moment to open the line.
        if (!greeted && ++waited >= 10) {
            WriteAll(master, host.Greeting());
            greeted = true;
        }
        if (ready > 0 && (p.revents & POLLIN)) {
            char buf[512];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0 && !host.Finished()) {
                WriteAll(master, host.Input(std::string(buf, static_cast<std::size_t>(n))));
                if (host.Finished()) {
                    // The host logged off: greet again, as a fresh session would.
                    host = yax::demo::DemoHost();
                    WriteAll(master, "\r\n" + host.Greeting());
                }
            }
        }
    }
}
