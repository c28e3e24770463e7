// A line that goes away during a session and comes back: the other end of a
// pseudo-terminal closed (the kernel hangs the line up, as for an unplugged adapter),
// then a new one behind the same name.
#include "tests/serial/PortFixture.h"

#include "app/Startup.h"
#include "serial/LockFile.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "serial/LineSettings.h"
#include "serial/PortState.h"

#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace yax::test {
namespace {

// A pseudo-terminal whose slave is reached through a symbolic link, so that a new one
// can take the place of the old one under the same name.
struct LinkedPty {
    int Master = -1;
    std::string Slave;
    void Open(const std::string& link)
    {
        int slave = -1;
        char name[64];
        ASSERT_EQ(0, ::openpty(&Master, &slave, name, nullptr, nullptr));
        ::close(slave);
        Slave = name;
        const std::string temp = link + ".new";
        ::unlink(temp.c_str());
        ASSERT_EQ(0, ::symlink(name, temp.c_str()));
        ASSERT_EQ(0, ::rename(temp.c_str(), link.c_str()));
    }
    void HangUp()
    {
        ::close(Master);
        Master = -1;
    }
    ~LinkedPty()
    {
        if (Master >= 0)
            ::close(Master);
    }
};

class LineLossTest : public PortTest {
protected:
    void SetUp() override
    {
        PortTest::SetUp();
        link = lockDir.Path("line");
        first.Open(link);
        Startup.DeviceName = link;
        OpenLine();
    }
    void Send(int master, const std::string& bytes)
    {
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), ::write(master, bytes.data(), bytes.size()));
    }
    // Reads until the driver has nothing more to give; bounded.
    std::string Drain()
    {
        std::string got;
        for (int i = 0; i < 200; ++i) {
            std::string part = ReadAll();
            got += part;
            if (part.empty() && (PortLineLost() || i > 50))
                break;
            ::usleep(1000);
        }
        return got;
    }
    std::string link;
    LinkedPty first, second;
};

TEST_F(LineLossTest, HangUpClosesTheLineAndKeepsWhatWasReceived)
{
    // Part of the stream is in the driver's own buffer when the line goes: it is still
    // delivered, and the loss is noticed by the next read.
    const std::string stream = std::string(1000, 'a') + "end";
    Send(first.Master, stream);
    AwaitInput(static_cast<int>(stream.size()));
    std::string got(1, static_cast<char>(PortGetByte()));
    first.HangUp();
    got += Drain();
    EXPECT_EQ(stream, got);
    EXPECT_TRUE(PortLineLost());
    EXPECT_EQ(-1, PortFd());
    EXPECT_FALSE(std::filesystem::exists(LockDirectory() + "/" + LockFileName(link)))
        << "the lock goes with the line";
    EXPECT_EQ(0u, PortStatus & (kLampCarrier | kLampRd | kLampSd));
    EXPECT_TRUE(desktop.Logged("popup:Line lost: " + link));
    EXPECT_NE(std::string::npos, desktop.Title.find("line lost"));
    EXPECT_FALSE(CarrierPresent());

    // Sending is refused with a beep, not swallowed.
    desktop.Tones.clear();
    EXPECT_EQ(ENODEV, PortWrite("x", 1));
    EXPECT_EQ(1u, desktop.Tones.size());
}

TEST_F(LineLossTest, AWriteMeetsTheHangUp)
{
    first.HangUp();
    EXPECT_NE(0, PortWrite("hello", 5));
    EXPECT_TRUE(PortLineLost());
    EXPECT_EQ(-1, PortFd());
}

TEST_F(LineLossTest, TheWatchNoticesAQuietLineAndReopensItWhenItComesBack)
{
    Opt.Baud = 19200;
    Opt.RtsCts = 1;
    PortApplySettings();
    PortWatchLine();
    EXPECT_FALSE(PortLineLost()) << "a live line is left alone";

    first.HangUp();
    PortWatchLine();
    ASSERT_TRUE(PortLineLost()) << "noticed without a read or a write";

    // Gone for a while: the watch finds nothing to open and says nothing.
    ::unlink(link.c_str());
    desktop.Log.clear();
    PortWatchLine();
    EXPECT_TRUE(PortLineLost());
    EXPECT_TRUE(desktop.Log.empty());

    second.Open(link);
    PortWatchLine();
    ASSERT_FALSE(PortLineLost());
    ASSERT_GE(PortFd(), 0);
    EXPECT_TRUE(desktop.Logged("popup:Line back: " + link + " reopened as 019200-8N1"));
    EXPECT_EQ(std::string::npos, desktop.Title.find("line lost"));
    EXPECT_TRUE(LineHasRtsCts(PortFd())) << "the same line settings";
    EXPECT_TRUE(std::filesystem::exists(LockDirectory() + "/" + LockFileName(link)));

    Send(second.Master, "back");
    AwaitInput(4);
    EXPECT_EQ("back", ReadAll());
    EXPECT_EQ(0, PortWrite("hi", 2));
    char buf[8] = {};
    EXPECT_EQ(2, ::read(second.Master, buf, sizeof buf));
}

TEST_F(LineLossTest, ReopeningByHandSaysWhyItFails)
{
    first.HangUp();
    PortWatchLine();
    ::unlink(link.c_str());
    EXPECT_EQ(ENOENT, PortReopen(false));
    EXPECT_TRUE(desktop.Logged("box:Error:YAX :can't open " + link + ": No such file or directory"));
    second.Open(link);
    EXPECT_EQ(0, PortReopen(false));
    EXPECT_FALSE(PortLineLost());
}

TEST_F(LineLossTest, ReopenNameIsTheByIdLinkOrThePathItself)
{
    EXPECT_EQ(link, PortReopenPath());
    EXPECT_EQ("/dev/serial/by-id/usb-X-if00-port0", ReopenPathFor("/dev/serial/by-id/usb-X-if00-port0"));
    EXPECT_EQ("/no/such/device", ReopenPathFor("/no/such/device"));
}

} // namespace
} // namespace yax::test
