// The common ground of the paced sender's tests: a recording desktop, the real port
// driver on a pseudo-terminal whose other end the test holds, a terminal on a memory
// client installed as the program's (its capture shows what reached the screen), and
// the sender's pauses recorded instead of slept.
#pragma once

#include "terminal/MemoryClient.h"
#include "terminal/ReceiveDispatch.h"
#include "terminal/Terminal.h"
#include "tests/serial/PtyPeer.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace yax::test {

class PacedTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh terminal and receive dispatch (and so a fresh line-end memory).
    void NewTerminal();
    // What the peer received, until n bytes came or the line stayed quiet.
    std::string Received(std::size_t n) { return peer.Receive(n, 2000); }
    // Drains the line and tells whether nothing more came. Everything the sender wrote
    // is in the line's buffer when it returns, so a short wait is enough.
    std::string Rest() { return peer.Receive(4096, 50); }
    // What reached the terminal.
    const std::string& Shown() const { return client.Captured; }
    // Waits until the driver can read n bytes.
    void AwaitInput(int n);

    ScriptedDesktop desktop;
    PtyPeer peer;
    TempDir dir;
    MemoryClient client;
    std::unique_ptr<Terminal> term;
    std::unique_ptr<ReceiveDispatch> receive;
    std::vector<int> pauses;
};

} // namespace yax::test
