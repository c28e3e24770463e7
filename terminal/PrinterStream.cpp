// The spooler is started without a shell, so the printer name is only ever an argument.
// Its input is one end of a socket pair rather than a pipe: writing with MSG_NOSIGNAL
// then cannot end the program with SIGPIPE when the spooler has gone.
#include "terminal/PrinterStream.h"

#include "app/ExternalPrograms.h"

#include <cerrno>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace yax {

bool PrinterStream::Open(const std::string& printerOption)
{
    Close();
    // The capture's print run, without the file: lp then reads its standard input.
    ProgramRun run = PrintRun(printerOption, "");
    run.Args.pop_back();
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDIN_FILENO);
    std::vector<char*> argv;
    argv.push_back(run.Program.data());
    for (auto& arg : run.Args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawnp(&pid, run.Program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    shutdown(fds[0], SHUT_RD);
    m_fd = fds[0];
    m_pid = pid;
    return true;
}

void PrinterStream::Write(const char* bytes, int n)
{
    while (m_fd >= 0 && n > 0) {
        ssize_t done = send(m_fd, bytes, static_cast<size_t>(n), MSG_NOSIGNAL);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return;
        bytes += done;
        n -= static_cast<int>(done);
    }
}

void PrinterStream::Close()
{
    if (m_fd < 0)
        return;
    close(m_fd);
    m_fd = -1;
    int status;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

} // namespace yax
