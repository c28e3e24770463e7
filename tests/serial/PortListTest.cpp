// The serial devices of the machine as the settings page and the failure boxes list
// them (a made-up /dev, /sys and udev tree), switching the line to another device over
// real pseudo-terminals, and the check of the rate a device grants.
#include "tests/serial/PortFixture.h"

#include "app/Startup.h"
#include "options/Options.h"
#include "serial/DeviceNames.h"
#include "serial/LineSettings.h"
#include "serial/Port.h"
#include "serial/PortList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace yax::test {
namespace {

namespace fs = std::filesystem;

// Parent directories are made first, so one call can write a file deep in the made-up tree; the
// text is written exactly as given, with no newline added.
void Write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the test reads the tree.
    std::ofstream(file) << text;
}

class PortListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three directories are process-wide settings; saving them here and restoring them in
        // TearDown keeps other tests on their own values.
        savedDev = DeviceDirectory;
        savedSys = SysDirectory;
        savedUdev = UdevDataDirectory;
        DeviceDirectory = root.Path("dev");
        SysDirectory = root.Path("sys");
        UdevDataDirectory = root.Path("udev");
        // Only the device directory is created up front; the sys and udev parts appear only when
        // Tty or Write create them.
        fs::create_directories(DeviceDirectory);
    }
    void TearDown() override
    {
        DeviceDirectory = savedDev;
        SysDirectory = savedSys;
        UdevDataDirectory = savedUdev;
    }
    // A tty the kernel knows: its /dev node (a plain file stands for it) and its class link.
    void Tty(const std::string& name, const std::string& deviceDir)
    {
        // The /dev node is an empty plain file standing for the device.
        Write(DeviceDirectory + "/" + name, "");
        const fs::path cls = fs::path(SysDirectory) / "class/tty" / name;
        fs::create_directories(cls);
        fs::create_directories(fs::path(SysDirectory) / deviceDir);
        // The class entry's device link points at the device directory the way sysfs links it;
        // product and manufacturer files are written into ancestors of that directory.
        fs::create_symlink(fs::path(SysDirectory) / deviceDir, cls / "device");
    }

    TempDir root;
    std::string savedDev, savedSys, savedUdev;
};

TEST_F(PortListTest, AdaptersFirstWithTheirStableNamesAndMakers)
{
    // Two FTDI ports and an Arduino-like ACM board; on-board ttyS0 with a UART, ttyS1
    // without; a pseudo-terminal and a console that are no serial ports.
    Tty("ttyUSB1", "devices/usb1/1-2/1-2:1.0/ttyUSB1");
    // For ttyUSB1 the product and manufacturer sit two levels above the tty directory, in the USB
    // device directory.
    Write(SysDirectory + "/devices/usb1/1-2/product", "FT232R USB UART");
    Write(SysDirectory + "/devices/usb1/1-2/manufacturer", "FTDI");
    Tty("ttyUSB0", "devices/usb1/1-1/1-1:1.0/ttyUSB0");
    Write(SysDirectory + "/devices/usb1/1-1/product", "CP2102 USB to UART Bridge Controller");
    // ttyACM0's link points straight at the interface directory, with no tty subdirectory under
    // it.
    Tty("ttyACM0", "devices/usb1/1-3/1-3:1.0");
    Write(SysDirectory + "/devices/usb1/1-3/product", "Arduino Uno");
    Write(SysDirectory + "/devices/usb1/1-3/manufacturer", "Arduino (www.arduino.cc)");
    Tty("ttyS0", "devices/platform/serial8250/tty/ttyS0");
    // Only the type file separates ttyS0 from ttyS1: the one with the nonzero value is listed and
    // the one with 0 is not.
    Write(SysDirectory + "/class/tty/ttyS0/type", "4\n");
    Tty("ttyS1", "devices/platform/serial8250/tty/ttyS1");
    Write(SysDirectory + "/class/tty/ttyS1/type", "0\n");
    // tty0 and ttyUSBx have /dev nodes but no class entry, so neither is listed.
    Write(DeviceDirectory + "/tty0", "");
    Write(DeviceDirectory + "/ttyUSBx", "");
    fs::create_directories(DeviceDirectory + "/serial/by-id");
    // By-id links are relative, like udev's; the expected ById is the link's own path, not its
    // target.
    fs::create_symlink("../../ttyUSB1", DeviceDirectory + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A9XK-if00-port0");
    fs::create_symlink("../../ttyACM0", DeviceDirectory + "/serial/by-id/usb-Arduino_Uno_7543-if00");

    const std::vector<SerialPortInfo> ports = ListSerialPorts();
    // Four ports: the USB adapters come first, sorted by name even though ttyUSB1 was made first,
    // then the ACM board, then ttyS0.
    ASSERT_EQ(ports.size(), 4u);
    EXPECT_EQ(ports[0].Path, DeviceDirectory + "/ttyUSB0");
    EXPECT_EQ(ports[0].Description, "CP2102 USB to UART Bridge Controller");
    EXPECT_EQ(ports[0].ById, "");
    EXPECT_EQ(ports[1].Path, DeviceDirectory + "/ttyUSB1");
    // The description is the manufacturer and product joined by a space; ttyUSB0 has no
    // manufacturer file, so its product stands alone.
    EXPECT_EQ(ports[1].Description, "FTDI FT232R USB UART");
    EXPECT_EQ(ports[1].ById, DeviceDirectory + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A9XK-if00-port0");
    EXPECT_EQ(ports[2].Path, DeviceDirectory + "/ttyACM0");
    EXPECT_EQ(ports[2].Description, "Arduino (www.arduino.cc) Arduino Uno");
    EXPECT_EQ(ports[3].Path, DeviceDirectory + "/ttyS0");
    // ttyS0's device directory has no product or manufacturer file, so its description is empty.
    EXPECT_EQ(ports[3].Description, "");

    // PortLine joins path, description and by-id name with two spaces, with the by-id name in
    // parentheses.
    EXPECT_EQ(PortLine(ports[1]), DeviceDirectory + "/ttyUSB1  FTDI FT232R USB UART  (" + ports[1].ById + ")");
    // rfind with position 0 is a starts-with check: the list text begins with a newline and its
    // heading, then the first port.
    EXPECT_EQ(PortListText(ports).rfind("\nSerial devices on this machine:\n  " + DeviceDirectory + "/ttyUSB0", 0), 0u);
    EXPECT_EQ(PortListText({}), "\nNo serial devices were found on this machine.");
}

TEST_F(PortListTest, MissingDeviceListsThePortsThatExist)
{
    // This test has no fixture, so a local desktop collects the failure box.
    ScriptedDesktop desktop;
    Tty("ttyUSB3", "devices/usb1/1-1/1-1:1.0/ttyUSB3");
    Write(SysDirectory + "/devices/usb1/1-1/product", "USB-Serial Controller");
    // The missing device is named under the real /dev, but the list in the message still comes
    // from the made-up tree.
    Startup.DeviceName = "/dev/ttyUSB9-missing";
    EXPECT_EQ(PortOpen(), ENOENT);
    ASSERT_EQ(desktop.Log.size(), 1u);
    EXPECT_NE(desktop.Log[0].find("can't open /dev/ttyUSB9-missing\n/dev/ttyUSB9-missing: No such file or directory\n"
                                  "Serial devices on this machine:\n  " + DeviceDirectory + "/ttyUSB3  USB-Serial Controller"),
              std::string::npos)
        << desktop.Log[0];
}

TEST(RateRefusalTextTest, OnlyARateFarFromTheOneAskedIsSaid)
{
    EXPECT_EQ(RateRefusalText("/dev/ttyUSB0", 115200, 115200), "");
    // 923076 is about 0.38% above 921600, close enough that no text is given.
    EXPECT_EQ(RateRefusalText("/dev/ttyUSB0", 921600, 923076), "");  // divider rounding
    // A rate far from the one asked is reported with the rate the device actually runs at.
    EXPECT_EQ(RateRefusalText("/dev/ttyUSB0", 3000000, 1000000),
              "/dev/ttyUSB0 cannot run at 3000000 bit/s; it runs at 1000000");
    // A granted rate of 0 means an outright refusal, which has its own wording.
    EXPECT_EQ(RateRefusalText("/dev/ttyS0", 250000, 0), "/dev/ttyS0 refused the bit rate 250000");
}

using PortSwitchTest = PortTest;

TEST_F(PortSwitchTest, AnotherDeviceTakesTheLineOnlyWhenItOpens)
{
    // The fixture's line is opened first, so the switch has an open line that it either keeps or
    // replaces.
    OpenLine();
    PtyPeer other;
    // The rate is changed before the switch, and GrantedRate below shows that the new device opens
    // at it.
    Opt.Baud = 921600;
    // A device that does not exist: reported, and the line stays where it was.
    EXPECT_EQ(PortSwitch(lockDir.Path("ttyNONE")), ENOENT);
    EXPECT_TRUE(PortIsOpen());
    EXPECT_TRUE(desktop.Logged("box:Error:YAX :can't open " + lockDir.Path("ttyNONE")));
    // After a failed switch, the old line stays open and the configured device name is unchanged.
    EXPECT_EQ(Startup.DeviceName, peer.SlavePath());

    ASSERT_EQ(PortSwitch(other.SlavePath()), 0);
    // A successful switch stores the new path and puts it in the window title in parentheses.
    EXPECT_EQ(Startup.DeviceName, other.SlavePath());
    EXPECT_NE(desktop.Title.find("(" + other.SlavePath() + ")"), std::string::npos);
    EXPECT_EQ(GrantedRate(PortFd()), 921600);
    PortWrite("via the new line", 16);
    EXPECT_EQ(other.Receive(16), "via the new line");
}

} // namespace
} // namespace yax::test
