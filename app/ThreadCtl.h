// The manager of worker threads with message queues. A slot holds a thread function;
// the main thread starts and stops the thread and posts requests to its queue, and the
// thread serves them in its own loop. Only slot 0 is in use: the browse window.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace yax {

constexpr int kThreadStart = 1;
constexpr int kThreadStop = 2;
constexpr int kThreadQuery = 3;
constexpr int kThreadWait = 4;
constexpr int kThreadRequestEnd = 16;   // asks the thread to end its loop
constexpr int kThreadSlots = 4;

struct ThreadRequest {
    int Request = 0;
    long Argument = 0;
};

// The message queue of a worker thread.
class ThreadQueue {
public:
    void Post(ThreadRequest request);
    // Waits for the next request.
    ThreadRequest Next();
    // The next request if one waits.
    bool TryNext(ThreadRequest& request);

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<ThreadRequest> m_requests;
};

// The function a slot runs: it serves its queue until it receives kThreadRequestEnd.
using ThreadFunction = std::function<void(ThreadQueue& queue)>;

// Configures a slot (done once by the subsystem that owns it).
void ThreadConfigure(int slot, ThreadFunction function);

// op 1 start, 2 stop, 3 query (non-zero while running), 4 wait for the end, 17..22 post a
// request with arg. Returns -1 when a request could not be posted, else 0 (query: the
// running state).
int ThreadCtl(int op, long arg, int slot);

} // namespace yax
