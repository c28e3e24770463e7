// The worker-thread manager: start, requests in order, stop, and refusals.
#include "app/ThreadCtl.h"

#include "tests/support/ScriptedDesktop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <mutex>
#include <vector>

namespace yax {
namespace {

using test::ScriptedDesktop;

TEST(ThreadCtl, ServesRequestsInOrderUntilStopped)
{
    ScriptedDesktop desktop;
    std::mutex m;
    std::vector<std::pair<int, long>> served;
    // The worker takes requests until the end request; the mutex guards the vector because the
    // worker thread fills it while the test thread later reads it.
    ThreadConfigure(1, [&](ThreadQueue& q) {
        for (;;) {
            ThreadRequest r = q.Next();
            if (r.Request == kThreadRequestEnd)
                return;
            std::lock_guard<std::mutex> lock(m);
            served.emplace_back(r.Request, r.Argument);
        }
    });
    // The arguments are request, argument and slot; a request to a slot with no running thread
    // gives -1, and a query gives 1 while the thread runs and 0 otherwise.
    EXPECT_EQ(-1, ThreadCtl(19, 0, 1)) << "no thread, no request";
    EXPECT_EQ(0, ThreadCtl(kThreadQuery, 0, 1));
    ASSERT_EQ(0, ThreadCtl(kThreadStart, 0, 1));
    EXPECT_EQ(1, ThreadCtl(kThreadQuery, 0, 1));
    EXPECT_EQ(0, ThreadCtl(kThreadStart, 0, 1)) << "starting a running thread does nothing";
    EXPECT_EQ(0, ThreadCtl(20, -999999, 1));
    EXPECT_EQ(0, ThreadCtl(18, 0, 1));
    // 23 is refused, while 18 and 20 are passed on with their arguments.
    EXPECT_EQ(-1, ThreadCtl(23, 0, 1)) << "not a request number";
    EXPECT_EQ(0, ThreadCtl(kThreadStop, 0, 1));
    EXPECT_EQ(0, ThreadCtl(kThreadQuery, 0, 1));
    // Once stop has returned, the worker has served both requests in the order they were sent.
    EXPECT_EQ((std::vector<std::pair<int, long>>{{20, -999999}, {18, 0}}), served);
    EXPECT_EQ(-1, ThreadCtl(kThreadStop, 0, 1)) << "nothing to stop";
}

TEST(ThreadCtl, UnconfiguredSlotCannotStart)
{
    ScriptedDesktop desktop;
    // Slot 3 has no thread function in this process, so starting it fails with a popup; slot 9 is
    // refused as well.
    EXPECT_EQ(-1, ThreadCtl(kThreadStart, 0, 3));
    EXPECT_TRUE(desktop.Logged("popup:Can't start task"));
    EXPECT_EQ(-1, ThreadCtl(kThreadStart, 0, 9));
}

// Waits until the slot's thread has left its function; bounded.
bool EndsSoon(int slot)
{
    // Polls at most 2000 times with 1 ms sleeps, about two seconds in all.
    for (int i = 0; i < 2000 && ThreadCtl(kThreadQuery, 0, slot) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ThreadCtl(kThreadQuery, 0, slot) == 0;
}

TEST(ThreadCtl, AThreadThatEndedByItselfCanStartAgain)
{
    ScriptedDesktop desktop;
    std::atomic<int> runs{0};
    // This function returns at once without reading its queue.
    ThreadConfigure(2, [&](ThreadQueue&) { ++runs; });
    ASSERT_EQ(0, ThreadCtl(kThreadStart, 0, 2));
    ASSERT_TRUE(EndsSoon(2)) << "a thread that ended is not running";
    // After the function has returned, requests to the slot are refused, and the slot can be
    // started again.
    EXPECT_EQ(-1, ThreadCtl(19, 0, 2)) << "nobody serves a request";
    ASSERT_EQ(0, ThreadCtl(kThreadStart, 0, 2));
    ASSERT_TRUE(EndsSoon(2));
    EXPECT_EQ(2, runs.load());
    EXPECT_EQ(-1, ThreadCtl(kThreadStop, 0, 2));
    EXPECT_TRUE(desktop.Log.empty());
}

TEST(ThreadCtlDeathTest, AThreadLeftAtExitDoesNotAbortTheProgram)
{
    // One thread ended by itself and was never collected, one still serves its queue:
    // the program ends normally all the same.
    EXPECT_EXIT(
        {
            ScriptedDesktop desktop;
            ThreadConfigure(2, [](ThreadQueue&) {});
            ThreadConfigure(3, [](ThreadQueue& q) {
                // This worker keeps draining its queue until the end request, so it is still
                // running when exit is called.
                while (q.Next().Request != kThreadRequestEnd) {
                }
            });
            ThreadCtl(kThreadStart, 0, 2);
            ThreadCtl(kThreadStart, 0, 3);
            EndsSoon(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace yax
