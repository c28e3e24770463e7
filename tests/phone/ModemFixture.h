// A whole line for the dialling tests: yax-modem started on a pseudo-terminal with a
// number table of the test, the real port driver on its line with the side channel, the
// program's terminal and receive dispatch, and a private home, lock and runtime directory.
#pragma once

#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/types.h>

namespace yax::test {

class ModemTest : public ::testing::Test {
protected:
    // The number table yax-modem gets; a test may change it before StartModem.
    std::string numbers = "555-0100 demo delay=1\n"
                          "555-0111 busy delay=1\n";
    void SetUp() override;
    void TearDown() override;

    // Starts yax-modem and opens its line; fails the test when either cannot be done.
    void StartModem();
    // Runs the program's loop for a while: received text to the terminal, the carrier
    // check of the one-second tick.
    void Pump();
    // Pumps until done() holds or ms have passed; returns done().
    bool PumpUntil(const std::function<bool()>& done, int ms = 5000);
    std::string CaptureText() const;

    ScriptedDesktop desktop;
    TempDir home;
    std::string oldDir;
    pid_t modemPid = -1;
    std::string line;
};

} // namespace yax::test
