// The worker-thread manager: start, requests in order, stop, and refusals.
#include "app/ThreadCtl.h"

#include "tests/support/ScriptedDesktop.h"

#include <gtest/gtest.h>

#include <atomic>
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
    ThreadConfigure(1, [&](ThreadQueue& q) {
        for (;;) {
            ThreadRequest r = q.Next();
            if (r.Request == kThreadRequestEnd)
                return;
            std::lock_guard<std::mutex> lock(m);
            served.emplace_back(r.Request, r.Argument);
        }
    });
    EXPECT_EQ(-1, ThreadCtl(19, 0, 1)) << "no thread, no request";
    EXPECT_EQ(0, ThreadCtl(kThreadQuery, 0, 1));
    ASSERT_EQ(0, ThreadCtl(kThreadStart, 0, 1));
    EXPECT_EQ(1, ThreadCtl(kThreadQuery, 0, 1));
    EXPECT_EQ(0, ThreadCtl(kThreadStart, 0, 1)) << "starting a running thread does nothing";
    EXPECT_EQ(0, ThreadCtl(20, -999999, 1));
    EXPECT_EQ(0, ThreadCtl(18, 0, 1));
    EXPECT_EQ(-1, ThreadCtl(23, 0, 1)) << "not a request number";
    EXPECT_EQ(0, ThreadCtl(kThreadStop, 0, 1));
    EXPECT_EQ(0, ThreadCtl(kThreadQuery, 0, 1));
    EXPECT_EQ((std::vector<std::pair<int, long>>{{20, -999999}, {18, 0}}), served);
    EXPECT_EQ(-1, ThreadCtl(kThreadStop, 0, 1)) << "nothing to stop";
}

TEST(ThreadCtl, UnconfiguredSlotCannotStart)
{
    ScriptedDesktop desktop;
    EXPECT_EQ(-1, ThreadCtl(kThreadStart, 0, 3));
    EXPECT_TRUE(desktop.Logged("popup:Can't start task"));
    EXPECT_EQ(-1, ThreadCtl(kThreadStart, 0, 9));
}

} // namespace
} // namespace yax
