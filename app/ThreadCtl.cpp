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
    // Set by the thread as its last action: a thread may end on its own (the user
    // closed its window), and then it no longer counts as running.
    std::atomic<bool> Ended{false};
};

Slot slots[kThreadSlots];

bool Running(int slot) { return slots[slot].Thread.joinable() && !slots[slot].Ended.load(); }

// Joins a thread that ended on its own, so that the slot can start again.
void Reap(Slot& s)
{
    if (s.Thread.joinable() && s.Ended.load())
        s.Thread.join();
}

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
            Reap(s);
            if (!s.Function) {
                StatusPopup("Can't start task", 0);
                return -1;
            }
            // A fresh queue: requests left from an earlier run must not reach this one.
            ThreadRequest stale;
            while (s.Queue.TryNext(stale)) {
            }
            s.Ended.store(false);
            try {
                s.Thread = std::thread([&s] {
                    s.Function(s.Queue);
                    s.Ended.store(true);
                });
            } catch (const std::system_error&) {
                StatusPopup("Can't start task", 0);
                return -1;
            }
        }
        return 0;
    case kThreadStop:
        if (!Running(slot)) {
            Reap(s);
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
