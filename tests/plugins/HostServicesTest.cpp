// The host record's services over the real port driver on a pseudo-terminal: the line
// both ways with push-back and waiting, the line settings, the terminal, the boxes, the
// tap-aware files, the profile, the tone and the pump; and what they refuse.
#include "tests/plugins/PipHostRig.h"

#include "options/Options.h"
#include "plugins/host/PipHostServices.h"
#include "serial/Port.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace yax::test {

namespace {

TEST(HostServices, RecordCarriesVersionSettingsAndEveryService)
{
    PipHostRig rig;
    ASSERT_TRUE(rig.Opened());
    Opt.Baud = 57600;
    rig.Refill();
    const PipHost& h = rig.Host;
    EXPECT_EQ(h.version, 0x23);
    EXPECT_EQ(h.anchor, nullptr);      // no display in a test
    EXPECT_EQ(h.frameWindow, nullptr);
    EXPECT_EQ(h.reserved0, 0);
    EXPECT_EQ(h.baud, 57600);
    EXPECT_STREQ(h.uploadPath, rig.Path("ul").c_str());
    EXPECT_STREQ(h.downloadPath, rig.Path("dl").c_str());
    const void* services[] = {
        reinterpret_cast<const void*>(h.showChar), reinterpret_cast<const void*>(h.showText),
        reinterpret_cast<const void*>(h.byteReady), reinterpret_cast<const void*>(h.getByte),
        reinterpret_cast<const void*>(h.getByteWait), reinterpret_cast<const void*>(h.putByte),
        reinterpret_cast<const void*>(h.write), reinterpret_cast<const void*>(h.unget),
        reinterpret_cast<const void*>(h.sendBreak), reinterpret_cast<const void*>(h.msgError),
        reinterpret_cast<const void*>(h.msgInfo), reinterpret_cast<const void*>(h.fileOpen),
        reinterpret_cast<const void*>(h.fileClose), reinterpret_cast<const void*>(h.fileSeek),
        reinterpret_cast<const void*>(h.fileTell), reinterpret_cast<const void*>(h.fileWrite),
        reinterpret_cast<const void*>(h.fileRead), reinterpret_cast<const void*>(h.fileGetByte),
        reinterpret_cast<const void*>(h.pumpMessages), reinterpret_cast<const void*>(h.setLineParams),
        reinterpret_cast<const void*>(h.getLineParams), reinterpret_cast<const void*>(h.profileRead),
        reinterpret_cast<const void*>(h.profileWrite), reinterpret_cast<const void*>(h.tone)};
    for (const void* s : services)
        EXPECT_NE(s, nullptr);
    for (void* r : h.reserved)
        EXPECT_EQ(r, nullptr);

    // A display handed over reaches the next refill.
    int anchor = 0, frame = 0;
    PipSetDisplay(&anchor, &frame);
    rig.Refill();
    EXPECT_EQ(rig.Host.anchor, &anchor);
    EXPECT_EQ(rig.Host.frameWindow, &frame);
    PipSetDisplay(nullptr, nullptr);
}

TEST(HostServices, ReceivedBytesWithPushBackAndWaiting)
{
    PipHostRig rig;
    ASSERT_TRUE(rig.Opened());
    PipHost& h = rig.Host;
    EXPECT_EQ(h.byteReady(), 0);
    EXPECT_EQ(h.getByte(), PIP_NO_BYTE);

    rig.Peer.Send(std::string("ab\0\xff", 4));
    EXPECT_EQ(h.getByteWait(20), 'a');     // waits for the line
    EXPECT_EQ(h.byteReady(), 1);
    ASSERT_EQ(h.unget("xy", 2), 0);
    EXPECT_EQ(h.getByte(), 'x');
    EXPECT_EQ(h.getByte(), 'y');
    EXPECT_EQ(h.getByteWait(20), 'b');
    EXPECT_EQ(h.getByteWait(20), 0);
    EXPECT_EQ(h.getByteWait(20), 0xff);

    // A time-out keeps the windows alive meanwhile.
    const int pumps = rig.Desktop.Pumps;
    EXPECT_EQ(h.getByteWait(2), PIP_NO_BYTE);
    EXPECT_GT(rig.Desktop.Pumps, pumps);

    // More than the driver holds is refused as a whole, so nothing is reordered.
    std::string tooMuch(129, 'z');
    EXPECT_EQ(h.unget(tooMuch.data(), 129), -1);
    EXPECT_EQ(h.unget(nullptr, 1), -1);
    EXPECT_EQ(h.byteReady(), 0);
}

TEST(HostServices, SentBytesAndBreak)
{
    PipHostRig rig;
    ASSERT_TRUE(rig.Opened());
    PipHost& h = rig.Host;
    EXPECT_EQ(h.putByte('A'), 0);
    EXPECT_EQ(h.putByte(0x1ff), 0);        // only the low byte goes out
    EXPECT_EQ(h.write("hello", -1), 0);
    EXPECT_EQ(h.write("xyz", 2), 0);
    EXPECT_EQ(h.write(std::string("\0\x80", 2).c_str(), 2), 0);
    EXPECT_EQ(rig.Peer.Receive(11), std::string("A\xff" "helloxy\0\x80", 11));
    EXPECT_EQ(h.sendBreak(), 0);
    EXPECT_EQ(h.write(nullptr, 5), 0);     // nothing to send
    EXPECT_EQ(rig.Peer.Receive(1, 100), "");
}

TEST(HostServices, ALineThatHoldsBytesBackIsNotAGoneLine)
{
    PipHostRig rig;
    ASSERT_TRUE(rig.Opened());
    // Nobody reads the other end: its buffer fills and the driver's write times out.
    const std::string lots(1 << 20, 'x');
    EXPECT_EQ(rig.Host.write(lots.data(), static_cast<int>(lots.size())), 1);
    EXPECT_TRUE(PortIsOpen());
    EXPECT_EQ(rig.Peer.Receive(4, 2000), "xxxx") << "what went out reached the other end";
}

TEST(HostServices, ServicesFailWithoutALine)
{
    PipHostRig rig;
    ASSERT_TRUE(rig.Opened());
    PortClose();
    PipHost& h = rig.Host;
    EXPECT_EQ(h.putByte('A'), -1);
    EXPECT_EQ(h.write("abc", 3), -1);
    EXPECT_EQ(h.sendBreak(), -1);
    EXPECT_EQ(h.getByteWait(1), PIP_NO_BYTE);
    EXPECT_EQ(h.setLineParams("0-8N1"), -1);
}

TEST(HostServices, LineParametersReadAndSet)
{
    PipHostRig rig;
    ASSERT_TRUE(rig.Opened());
    Opt.Baud = 2400;
    Opt.DataBits = 7;
    Opt.Parity = 2;   // even
    Opt.StopBits = 0;
    PortApplySettings();
    char params[16];
    std::memset(params, 'q', sizeof params);
    ASSERT_EQ(rig.Host.getLineParams(params), 0);
    EXPECT_STREQ(params, PortParamString().c_str());
    EXPECT_EQ(std::string(params).substr(0, 9), "002400-7E");

    ASSERT_EQ(rig.Host.setLineParams("0-8N1"), 0);
    ASSERT_EQ(rig.Host.getLineParams(params), 0);
    EXPECT_EQ(std::string(params), "002400-8N1");   // the rate kept
    EXPECT_EQ(rig.Host.setLineParams(nullptr), -1);
    EXPECT_EQ(rig.Host.getLineParams(nullptr), -1);
}

TEST(HostServices, TerminalBoxesToneProfileAndPump)
{
    PipHostRig rig;
    ASSERT_TRUE(rig.Opened());
    PipHost& h = rig.Host;
    EXPECT_EQ(h.showText("Kermit ", -1), 0);
    EXPECT_EQ(h.showText("ready!!", 5), 0);
    h.showChar('.');
    EXPECT_EQ(h.showText(nullptr, -1), 0);
    EXPECT_EQ(rig.ScreenText().substr(0, 13), "Kermit ready.");
    EXPECT_TRUE(rig.Client.Captured.empty());   // raw: not in the capture

    EXPECT_EQ(h.msgError("Transfer failed"), 0);
    EXPECT_EQ(h.msgInfo("Done"), 0);
    ASSERT_GE(rig.Desktop.Log.size(), 2u);
    EXPECT_TRUE(rig.Desktop.Logged("box:Error:YAX :Transfer failed"));
    EXPECT_TRUE(rig.Desktop.Logged("box:Info:YAX :Done"));

    h.tone(880, 120);
    h.tone(0, 100);                            // no sound asked for
    ASSERT_EQ(rig.Desktop.Tones.size(), 1u);
    EXPECT_EQ(rig.Desktop.Tones[0].Hz, 880);
    EXPECT_EQ(rig.Desktop.Tones[0].Ms, 120);

    const unsigned char settings[5] = {1, 0, 2, 0xff, 3};
    EXPECT_EQ(h.profileWrite("Yaxlink PIPs", "Kermit Vantrel", settings, 5), 0);
    EXPECT_EQ(rig.Desktop.Profile["Yaxlink PIPs/Kermit Vantrel"], std::vector<uint8_t>(settings, settings + 5));
    unsigned char back[8] = {};
    EXPECT_EQ(h.profileRead("Yaxlink PIPs", "Kermit Vantrel", back, 8), 5);
    EXPECT_EQ(std::memcmp(back, settings, 5), 0);
    unsigned char small[3] = {};
    EXPECT_EQ(h.profileRead("Yaxlink PIPs", "Kermit Vantrel", small, 3), 3);   // no more than fits
    EXPECT_EQ(small[2], 2);
    EXPECT_EQ(h.profileRead("Yaxlink PIPs", "absent", back, 8), -1);
    EXPECT_EQ(h.profileWrite("Yaxlink PIPs", "x", nullptr, 4), -1);

    const int pumps = rig.Desktop.Pumps;
    EXPECT_EQ(h.pumpMessages(), 0);
    EXPECT_EQ(rig.Desktop.Pumps, pumps + 1);
}

TEST(HostServices, FilesThroughTheTapAwareLayer)
{
    PipHostRig rig;
    ASSERT_TRUE(rig.Opened());
    PipHost& h = rig.Host;
    const std::string name = rig.Path("dl/DATA.BIN");

    // "wb+" writes, seeks back and reads what it wrote.
    PipStream out = h.fileOpen(name.c_str(), "wb+", 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(h.fileWrite("0123456789", 1, 10, out), 10u);
    EXPECT_EQ(h.fileWrite("abcd", 2, 2, out), 2u);
    EXPECT_EQ(h.fileTell(out), 14);
    EXPECT_EQ(h.fileSeek(out, 4, 0), 0);
    char got[4] = {};
    EXPECT_EQ(h.fileRead(got, 1, 3, out), 3u);
    EXPECT_EQ(std::string(got, 3), "456");
    EXPECT_EQ(h.fileSeek(out, -2, 2), 0);
    EXPECT_EQ(h.fileGetByte(out), 'c');
    EXPECT_EQ(h.fileSeek(out, 1, 1), 0);
    EXPECT_EQ(h.fileGetByte(out), -1);        // the end
    EXPECT_EQ(h.fileSeek(out, 0, 3), -1);     // no such origin
    EXPECT_EQ(h.fileClose(out), 0);
    EXPECT_EQ(ReadFile(name), "0123456789abcd");

    PipStream in = h.fileOpen(name.c_str(), "rb", 0);
    ASSERT_NE(in, nullptr);
    char all[20] = {};
    EXPECT_EQ(h.fileRead(all, 1, 20, in), 14u);
    EXPECT_EQ(h.fileClose(in), 0);

    // A stream closed already, or never handed out, is refused, not given to stdio.
    EXPECT_EQ(h.fileClose(in), -1);
    int bogus = 0;
    EXPECT_EQ(h.fileWrite("x", 1, 1, &bogus), 0u);
    EXPECT_EQ(h.fileRead(all, 1, 1, &bogus), 0u);
    EXPECT_EQ(h.fileTell(&bogus), -1);
    EXPECT_EQ(h.fileGetByte(nullptr), -1);

    EXPECT_EQ(h.fileOpen(rig.Path("dl/none").c_str(), "rb", 0), nullptr);
    EXPECT_EQ(h.fileOpen(name.c_str(), "xb", 0), nullptr);
    EXPECT_EQ(h.fileOpen(nullptr, "rb", 0), nullptr);
}

TEST(HostServices, StreamsLeftOpenAreClosedAfterTheOperation)
{
    PipHostRig rig;
    ASSERT_TRUE(rig.Opened());
    const std::string name = rig.Path("dl/LEFT.TXT");
    PipStream out = rig.Host.fileOpen(name.c_str(), "wb", 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(rig.Host.fileWrite("kept", 1, 4, out), 4u);
    // Locked against another open while the plug-in holds it.
    EXPECT_EQ(rig.Host.fileOpen(name.c_str(), "rb", 0), nullptr);
    EXPECT_EQ(PipCloseLeftStreams(), 1);
    EXPECT_EQ(ReadFile(name), "kept");
    PipStream again = rig.Host.fileOpen(name.c_str(), "rb", 0);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(rig.Host.fileClose(again), 0);
    EXPECT_EQ(PipCloseLeftStreams(), 0);
}

} // namespace

} // namespace yax::test
