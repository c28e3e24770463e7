// Transfers against the lrzsz programs over the simulated line, both directions.
#include "tests/engines/EngineRig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace yax::test {
namespace {

constexpr long kFast = 115200;

LineFaults Clean(long baud = 0)
{
    LineFaults f;
    f.Baud = baud;
    return f;
}

TEST(ZmodemSend, FilesArriveWhole)
{
    EngineRig rig(Clean(kFast), Clean(kFast));
    const std::string a = RandomBytes(70000, 1);
    WriteFile(rig.OurDir() + "/alpha.bin", a);
    rig.StartPeer({"rz", "-q", "-y"});
    const int rc = rig.Send("sz", "-b", {rig.OurDir() + "/alpha.bin"}, kFast);
    const PeerResult peer = rig.WaitPeer();
    EXPECT_EQ(rc, 0) << rig.MessageText();
    EXPECT_EQ(peer.ExitStatus, 0) << peer.Output;
    EXPECT_TRUE(Slurp(rig.PeerDir() + "/alpha.bin") == a);
}

TEST(ZmodemReceive, FilesArriveWhole)
{
    EngineRig rig(Clean(kFast), Clean(kFast));
    const std::string a = RandomBytes(70000, 2);
    WriteFile(rig.PeerDir() + "/beta.bin", a);
    rig.StartPeer({"sz", "-q", "beta.bin"});
    const int rc = rig.Receive("rz", "-b", rig.OurDir(), kFast);
    const PeerResult peer = rig.WaitPeer();
    EXPECT_EQ(rc, 0) << rig.MessageText();
    EXPECT_EQ(peer.ExitStatus, 0) << peer.Output;
    EXPECT_TRUE(Slurp(rig.OurDir() + "/beta.bin") == a);
}

} // namespace
} // namespace yax::test
