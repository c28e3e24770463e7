// The plug-in library in the program's host: found by the discovery, described in the
// table, and started by the receive dispatch when the simulated service sends ENQ and
// DLE 'B', with the triggers kept off the screen.
#include "plugins/host/PipAutoStart.h"
#include "plugins/host/PipTable.h"
#include "tests/bplus/BPlusRig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace yax::test {
namespace {

class BPlusInHost : public ::testing::Test {
protected:
    void TearDown() override { PipUnloadAll(); }

    // Loads the library, then runs a download and an upload started by the service.
    void TransfersStartedByTheService(const std::string& library)
    {
        ASSERT_EQ(PipLoad(library), 0);
        PipInstallAutoStart();

        const std::string down = RandomBytes(9000, 41);
        WriteFile(rig.SimDir() + "/DOWN.BIN", down);
        SimResult r = rig.RunDispatch({"--send", "DOWN.BIN", "--timeout", "3"});
        ASSERT_EQ(r.ExitStatus, 0) << r.Output;
        EXPECT_EQ(ReadFile(rig.DownloadDir() + "/DOWN.BIN"), down);
        const std::string screen = rig.Pip.ScreenText();
        EXPECT_NE(screen.find("*** CIS-B ENQ received ***"), std::string::npos) << screen;
        // Neither the ENQ nor any DLE 'B' reached the screen.
        EXPECT_EQ(screen.find('\x05'), std::string::npos);
        EXPECT_EQ(screen.find("\x10" "B"), std::string::npos);

        const std::string up = RandomBytes(7000, 42);
        WriteFile(rig.UploadDir() + "/UP.BIN", up);
        WriteFile(rig.SimDir() + "/want", up);
        r = rig.RunDispatch({"--receive", "UP.BIN", "--expect", "want", "--cm", "0", "--timeout", "3"});
        EXPECT_EQ(r.ExitStatus, 0) << r.Output;
        EXPECT_NE(r.Output.find("received 7000 bytes"), std::string::npos) << r.Output;
    }

    BPlusRig rig;
};

TEST_F(BPlusInHost, DiscoveryFindsAndDescribesThePlugIn)
{
    ASSERT_EQ(PipDiscoverIn({YAX_BPLUS_TEST_PIP_DIR}), 1);
    const PipDescriptor* d = PipSlot(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(PipName(*d), "Compuserve B+/QB");
    EXPECT_EQ(d->flags, 0x635);
    EXPECT_EQ(PipUploadTrigger(*d), "\x05");
    EXPECT_EQ(PipDownloadTrigger(*d), "\x10" "B");
    EXPECT_EQ(d->pipCustom, nullptr);
}

TEST_F(BPlusInHost, TheServiceStartsTransfersThroughTheAutoStart)
{
    TransfersStartedByTheService(std::string(YAX_BPLUS_TEST_PIP_DIR) + "/PIPBPLUS.so");
}

TEST_F(BPlusInHost, DisableEnqKeepsThePlugInFromStarting)
{
    rig.SetProfileSettings(3, 10, 1, 0);
    ASSERT_EQ(PipLoad(std::string(YAX_BPLUS_TEST_PIP_DIR) + "/PIPBPLUS.so"), 0);
    PipInstallAutoStart();
    const SimResult r = rig.RunDispatch({"--plus", "none", "--timeout", "1"});
    EXPECT_EQ(r.ExitStatus, 1) << r.Output;
    EXPECT_EQ(rig.Pip.ScreenText().find("CIS-B"), std::string::npos);
}

#ifdef YAX_BPLUS_PIP
// The program's own library, with its windows linked in; a null anchor keeps them shut.
TEST_F(BPlusInHost, TheProgramsLibraryRunsWithoutADisplay)
{
    TransfersStartedByTheService(YAX_BPLUS_PIP);
}
#endif

} // namespace
} // namespace yax::test
