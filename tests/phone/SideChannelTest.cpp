// The modem side channel of a pseudo-terminal: which socket belongs to which line, the
// carrier and DTR reports, a vanished emulator, and the trust rule for its directory.
#include "serial/ModemLines.h"
#include "serial/ModemSideChannel.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace yax::test {
namespace {

class SideChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
        std::filesystem::create_directory(dir.Path("yax-modem"));
        std::filesystem::permissions(dir.Path("yax-modem"), std::filesystem::perms::owner_all);
        char name[128];
        ASSERT_EQ(::ttyname_r(slave, name, sizeof name), 0);
        socketPath = SideChannelPath(name);
        ASSERT_EQ(socketPath.substr(0, dir.Path().size()), dir.Path());
        listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(::listen(listener, 1), 0);
    }
    void TearDown() override
    {
        DetachModemSideChannel();
        ::close(listener);
        ::close(master);
        ::close(slave);
        unsetenv("XDG_RUNTIME_DIR");
    }
    // A line the peer reads from the program, "" when none came within a second.
    std::string PeerLine(int peer)
    {
        std::string line;
        char c = 0;
        pollfd p{peer, POLLIN, 0};
        while (::poll(&p, 1, 1000) > 0 && ::read(peer, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    bool Carrier()
    {
        auto bits = TheModemLines().Signals(slave);
        return bits && (*bits & TIOCM_CD);
    }

    TempDir dir;
    int master = -1, slave = -1, listener = -1;
    std::string socketPath;
};

TEST(SideChannelPaths, OnlyPseudoTerminalsHaveOne)
{
    setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    EXPECT_EQ(SideChannelPath("/dev/pts/7"), "/run/user/1000/yax-modem/pts-7");
    EXPECT_EQ(SideChannelCandidates("/dev/pts/7").size(), 2u);
    EXPECT_EQ(SideChannelPath("/dev/ttyS0"), "");
    EXPECT_EQ(SideChannelPath("/dev/pts/../ttyS0"), "");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SideChannelPath("/dev/pts/3"), "/tmp/yax-modem-" + std::to_string(::getuid()) + "/pts-3");
}

TEST_F(SideChannelTest, CarrierInDtrOutAndNoCarrierOnceTheEmulatorIsGone)
{
    ASSERT_TRUE(AttachModemSideChannel(slave));
    int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    EXPECT_EQ(PeerLine(peer), "DTR 1");
    EXPECT_FALSE(Carrier());
    ASSERT_EQ(::write(peer, "DCD 1\n", 6), 6);
    ::usleep(20000);
    EXPECT_TRUE(Carrier());
    TheModemLines().SetSignals(slave, TIOCM_DTR, false);
    EXPECT_EQ(PeerLine(peer), "DTR 0");
    ::close(peer);
    ::usleep(20000);
    EXPECT_FALSE(Carrier());
    DetachModemSideChannel();
    EXPECT_TRUE(UsingTtyModemLines());
}

TEST_F(SideChannelTest, DirectoryOthersCanEnterIsNotTrusted)
{
    std::filesystem::permissions(dir.Path("yax-modem"), std::filesystem::perms::group_read | std::filesystem::perms::group_exec,
                                 std::filesystem::perm_options::add);
    EXPECT_FALSE(AttachModemSideChannel(slave));
    EXPECT_TRUE(UsingTtyModemLines());
}

TEST_F(SideChannelTest, LinesInstalledByATestStay)
{
    struct Lines : ModemLines {
        std::optional<int> Signals(int) override { return 0; }
        bool SetSignals(int, int, bool) override { return true; }
        void SetBreak(int, bool) override {}
    } lines;
    InstallModemLines(&lines);
    EXPECT_FALSE(AttachModemSideChannel(slave));
    EXPECT_EQ(&TheModemLines(), &lines);
    InstallModemLines(nullptr);
}

} // namespace
} // namespace yax::test
