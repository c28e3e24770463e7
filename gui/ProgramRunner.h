// Starting other programs for the core (editor, shell, transfer shell, print spooler).
// A program that should run in a terminal is started inside the desktop's terminal
// emulator. A descriptor the core hands over stays open in the program, and its number
// is in the environment variable YAXHFC, so that a shell can run "sz file <&$YAXHFC
// >&$YAXHFC" over the open line. Programs keep running when the program ends.
#pragma once

#include "app/Desktop.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QEventLoop;
class QProcess;

namespace yax::gui {

struct LaunchCommand {
    QString Program;
    QStringList Arguments;
};

// What is executed for a run: the program itself, or the terminal emulator with the
// title and the program behind "-e".
LaunchCommand LaunchCommandFor(const ProgramRun& run);

class ProgramRunner : public QObject {
    Q_OBJECT
public:
    ~ProgramRunner() override;

    // Starts the program; with wait, keeps the event loop running until the program
    // ends or EndWaits is called. Returns whether it could be started.
    bool Run(const ProgramRun& run, bool wait);
    // The program is ending: every wait ends now.
    void EndWaits();

private:
    QList<QProcess*> m_running;
    QList<QEventLoop*> m_waits;
    bool m_ending = false;
};

} // namespace yax::gui
