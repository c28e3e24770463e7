// The automatic start of a plug-in transfer from the received text, through the real
// receive dispatch: literal bytes, "any byte" and NUL pattern bytes, the trigger kept
// off the screen, and the guard against starting again from inside the transfer.
#include "tests/plugins/PipHostRig.h"
#include "tests/plugins/PipTestSupport.h"

#include "plugins/host/PipAutoStart.h"
#include "plugins/host/PipTable.h"
#include "serial/Port.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace yax::test {

namespace {

class AutoStart : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.Opened()); }
    void TearDown() override { PipUnloadAll(); }

    // Loads a copy of the test plug-in with the triggers (NUL bytes allowed).
    PipTestControl* Load(const std::string& file, const std::string& up, const std::string& down)
    {
        const std::string path = InstallLibrary("PIPTEST", rig.Dir.Path(), file);
        PipTestControl* c = holder.Open(path);
        if (!c)
            return nullptr;
        std::memcpy(c->uploadTrigger, up.data(), up.size());
        std::memcpy(c->downloadTrigger, down.data(), down.size());
        c->flags = PIP_NO_FILE_DIALOGS;
        std::strcpy(c->name, file.c_str());
        if (PipLoad(path) < 0)
            return nullptr;
        c->calls[0] = 0;
        return c;
    }

    // The received bytes through the dispatch onto the screen.
    void Receive(const std::string& bytes)
    {
        input = bytes;
        rig.Client.SetInput(input.data(), input.size());
        while (rig.Receive->ProcessReceived() >= 0)
            rig.Receive->FlushReceived();
    }
    std::string FirstRow() const { return rig.ScreenText().substr(0, rig.ScreenText().find('\n')); }

    PipHostRig rig;
    ControlHolder holder;
    std::string input;
};

TEST_F(AutoStart, TriggersStartTheirTransferAndStayOffTheScreen)
{
    const struct {
        const char* Name;
        std::string Up, Down, Received;
        const char* Calls;
        std::string Shown;
    } kCases[] = {
        {"enq", "\x05", "\x10" "B", "abc\x05" "def", "init send cleanup ", "abcdef"},
        {"dle B", "\x05", "\x10" "B", "ab\x10" "Bcd", "init receive cleanup ", "abcd"},
        {"send-init, any length", "", "\x01\xff S", "x\x01# Sy", "init receive cleanup ", "xy"},
        {"send-init, another length", "", "\x01\xff S", "x\x01~ Sy", "init receive cleanup ", "xy"},
        {"send-init cut short", "", "\x01\xff S", "x\x01 Sy", "", "x\x01 Sy"},
        {"nul pattern", "", std::string("\xfeZ", 2), std::string("q\0Zr", 4), "init receive cleanup ", "qr"},
        {"nul pattern, no nul", "", std::string("\xfeZ", 2), "q0Zr", "", "q0Zr"},
        {"a trigger starting with any byte", "\xff!", "", "ab!c", "init send cleanup ", "ac"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.Name);
        PipUnloadAll();
        rig.Term->ClearScreen();
        // A file of its own for each case: a loaded library is never overwritten.
        const std::string file = "PIPAUTO" + std::to_string(&c - kCases) + ".so";
        PipTestControl* control = Load(file, c.Up, c.Down);
        ASSERT_NE(control, nullptr);
        PipInstallAutoStart();
        Receive(c.Received);
        EXPECT_STREQ(control->calls, c.Calls);
        EXPECT_EQ(FirstRow(), c.Shown);
        EXPECT_FALSE(TransferActive);
    }
}

TEST_F(AutoStart, TheFirstMatchingPlugInInTableOrderRunsAlone)
{
    PipTestControl* first = Load("PIPFIRST.so", "", "\x10" "B");
    PipTestControl* second = Load("PIPSECOND.so", "\x10" "B", "");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::string line = "xx\x10" "B";
    EXPECT_EQ(PipAutoStart(line.c_str(), static_cast<int>(line.size())), 2);
    EXPECT_STREQ(first->calls, "init receive cleanup ");
    EXPECT_STREQ(second->calls, "");
    EXPECT_EQ(PipAutoStart(line.c_str(), 3), 0);   // the trigger is not at the end
    EXPECT_EQ(PipAutoStart(line.c_str(), 1), 0);   // shorter than the trigger
}

TEST_F(AutoStart, NotStartedAgainFromInsideTheTransfer)
{
    PipTestControl* c = Load("PIPAGAIN.so", "\x05", "");
    ASSERT_NE(c, nullptr);
    static int inner = -1;
    static std::string active;
    c->during = [](const char* entry, PipHost*, PipDescriptor*, void*) {
        if (std::strcmp(entry, "send") == 0)
            inner = PipAutoStart("\x05", 1);
        active += TransferActive ? '1' : '0';
    };
    EXPECT_EQ(PipAutoStart("\x05", 1), 1);
    EXPECT_EQ(inner, 0);
    // The receive processing stays stopped from pipInit to pipCleanup (a dialog of the
    // plug-in could otherwise run it again underneath this call).
    EXPECT_EQ(active, "111");
    EXPECT_FALSE(TransferActive);
    EXPECT_STREQ(c->calls, "init send cleanup ");
}

TEST_F(AutoStart, TheHookIsSetOnlyWithPlugInsLoaded)
{
    PipInstallAutoStart();
    EXPECT_FALSE(rig.Receive->Hooks().PipAutoStart);
    ASSERT_NE(Load("PIPHOOK.so", "\x05", ""), nullptr);
    PipInstallAutoStart();
    EXPECT_TRUE(rig.Receive->Hooks().PipAutoStart);
    PipUnloadAll();
    EXPECT_FALSE(rig.Receive->Hooks().PipAutoStart);
}

} // namespace

} // namespace yax::test
