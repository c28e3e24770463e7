// The common ground of the transfer tests: a recording desktop, the real port driver
// on a pseudo-terminal whose other end a TestPeer (or the test) holds, a terminal on a
// memory client (its capture shows the banners and summary lines), a private tap
// directory, a download directory, and the test engine registered.
#pragma once

#include "terminal/MemoryClient.h"
#include "terminal/ReceiveDispatch.h"
#include "terminal/Terminal.h"
#include "tests/serial/PtyPeer.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempDir.h"
#include "tests/transfer/TestEngine.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

namespace yax::test {

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The peer's side run on a thread while the transfer runs on this one.
    template <typename F>
    std::future<PeerResult> Peer(F work)
    {
        return std::async(std::launch::async, [this, work] {
            TestPeer p(peer.MasterFd());
            return work(p);
        });
    }
    std::string Path(const std::string& name) const { return dir.Path(name); }
    std::string Download() const { return dir.Path("dl"); }
    const std::string& Shown() const { return client.Captured; }

    ScriptedDesktop desktop;
    PtyPeer peer;
    TempDir dir;
    MemoryClient client;
    std::unique_ptr<Terminal> term;
    std::unique_ptr<ReceiveDispatch> receive;
};

// The transfer clock, advanced by the tests.
extern long long FakeNowMs;
long long FakeClock();

} // namespace yax::test
