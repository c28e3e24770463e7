// Worker threads with queues. The thread signals its end by leaving its function; the
// main thread joins it in the wait operation.
#include "app/ThreadCtl.h"

#include "app/Dialogs.h"

#include <atomic>
#include <thread>

namespace yax {

namespace {

struct Slot {
    ThreadFunction Function;
    std::thread Thread;
    ThreadQueue Queue;
    // Set while the function runs. A thread that left its function by itself is still
    // joinable, but no longer running: it can be started again.
    std::atomic<bool> Active{false};

    // At program end a thread must not be left unjoined (that would abort the program).
    ~Slot()
    {
        if (Active)
            Queue.Post({kThreadRequestEnd, 0});
        if (Thread.joinable())
            Thread.join();
    }
};

Slot slots[kThreadSlots];

bool Running(int slot) { return slots[slot].Active; }

} // namespace

void ThreadQueue::Post(ThreadRequest request)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
    }
    m_ready.notify_one();
}

ThreadRequest ThreadQueue::Next()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ready.wait(lock, [this] { return !m_requests.empty(); });
    ThreadRequest r = m_requests.front();
    m_requests.pop_front();
    return r;
}

bool ThreadQueue::TryNext(ThreadRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_requests.empty())
        return false;
    request = m_requests.front();
    m_requests.pop_front();
    return true;
}

void ThreadConfigure(int slot, ThreadFunction function)
{
    if (slot >= 0 && slot < kThreadSlots)
        slots[slot].Function = std::move(function);
}

int ThreadCtl(int op, long arg, int slot)
{
    if (slot < 0 || slot >= kThreadSlots)
        return -1;
    Slot& s = slots[slot];
    switch (op) {
    case kThreadStart:
        if (!Running(slot)) {
            if (!s.Function) {
                StatusPopup("Can't start task", 0);
                return -1;
            }
            // A fresh queue: requests left from an earlier run must not reach this one.
            ThreadRequest stale;
            while (s.Queue.TryNext(stale)) {
            }
            // The thread of an earlier run that ended by itself is collected first.
            if (s.Thread.joinable())
                s.Thread.join();
            s.Active = true;
            try {
                s.Thread = std::thread([&s] {
                    s.Function(s.Queue);
                    s.Active = false;
                });
            } catch (const std::system_error&) {
                s.Active = false;
                StatusPopup("Can't start task", 0);
                return -1;
            }
        }
        return 0;
    case kThreadStop:
        if (!Running(slot)) {
            ThreadCtl(kThreadWait, 0, slot);
            return -1;
        }
        s.Queue.Post({kThreadRequestEnd, 0});
        ThreadCtl(kThreadWait, 0, slot);
        return 0;
    case kThreadQuery:
        return Running(slot) ? 1 : 0;
    case kThreadWait:
        if (s.Thread.joinable())
            s.Thread.join();
        return 0;
    default:
        if (op >= 17 && op <= 22 && Running(slot)) {
            s.Queue.Post({op, arg});
            return 0;
        }
        return -1;
    }
}

} // namespace yax
