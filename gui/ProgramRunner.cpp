// Programs started with QProcess.
#include "gui/ProgramRunner.h"

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>

#include <fcntl.h>

#include <vector>

namespace yax::gui {

namespace {

// Programs still running when the program ends are left alone (a QProcess would kill
// its program when deleted): they are kept here, reachable, for the rest of the process.
std::vector<QProcess*>& LeftRunning()
{
    static auto* left = new std::vector<QProcess*>;
    return *left;
}

} // namespace

LaunchCommand LaunchCommandFor(const ProgramRun& run)
{
    LaunchCommand c;
    QStringList args;
    for (const std::string& a : run.Args)
        args << QString::fromStdString(a);
    if (!run.InTerminal) {
        c.Program = QString::fromStdString(run.Program);
        c.Arguments = args;
        return c;
    }
    c.Program = QStringLiteral("x-terminal-emulator");
    if (!run.Title.empty())
        c.Arguments << QStringLiteral("-T") << QString::fromStdString(run.Title);
    c.Arguments << QStringLiteral("-e") << QString::fromStdString(run.Program) << args;
    return c;
}

ProgramRunner::~ProgramRunner()
{
    for (QProcess* p : std::as_const(m_running)) {
        p->disconnect();
        LeftRunning().push_back(p);
    }
}

bool ProgramRunner::Run(const ProgramRun& run, bool wait)
{
    LaunchCommand command = LaunchCommandFor(run);
    auto* process = new QProcess;
    process->setProgram(command.Program);
    process->setArguments(command.Arguments);
    process->setWorkingDirectory(QStringLiteral("."));
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    if (run.InheritFd >= 0) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("YAXHFC"), QString::number(run.InheritFd));
        process->setProcessEnvironment(env);
        const int fd = run.InheritFd;
        // Runs in the child between fork and exec: only async-signal-safe calls.
        process->setChildProcessModifier([fd] {
            int flags = ::fcntl(fd, F_GETFD);
            if (flags != -1)
                ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
        });
    }

    process->start();
    if (!process->waitForStarted(-1)) {
        delete process;
        return false;
    }
    m_running.append(process);
    connect(process, &QProcess::finished, this, [this, process] {
        m_running.removeOne(process);
        process->deleteLater();
    });

    if (wait && !m_ending && m_running.contains(process)) {
        QEventLoop loop;
        connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
        m_waits.append(&loop);
        loop.exec();
        m_waits.removeOne(&loop);
    }
    return true;
}

void ProgramRunner::EndWaits()
{
    m_ending = true;
    for (QEventLoop* loop : std::as_const(m_waits))
        loop->quit();
}

} // namespace yax::gui
