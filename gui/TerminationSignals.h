// SIGTERM, SIGHUP and SIGINT (the session ending, the terminal that started the program
// closing, Ctrl+C) end the program through its normal shutdown, without the exit
// command's questions: the logfile is closed, the line and its lock released and the
// window position saved. The signal only wakes the event loop; the work runs there.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace yax::gui {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals() override;

private:
    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace yax::gui
