// The viewer's tap queue: the first free tap socket, the terminal's connections taken
// one after the other (one per file), their packets read as events. Stop() may be
// called from another thread to end a waiting Next().
#pragma once

#include "taps/TapListen.h"
#include "taps/gif/TapFeed.h"

#include <string>

namespace yax::gif {

class TapSocketEvents : public TapEventSource {
public:
    TapSocketEvents();
    ~TapSocketEvents() override;
    TapSocketEvents(const TapSocketEvents&) = delete;
    TapSocketEvents& operator=(const TapSocketEvents&) = delete;

    // Creates the queue; error receives the reason when it cannot be had.
    bool Listen(std::string& error);
    const TapSocket& Socket() const { return m_socket; }

    bool Next(TapElement& event) override;
    void Stop();

private:
    // Waits until fd is readable; false when stopped.
    bool WaitReadable(int fd);

    TapSocket m_socket;
    int m_connection = -1;
    bool m_closed = true;     // the current connection's last event was a close
    int m_wake[2] = {-1, -1};
};

} // namespace yax::gif
