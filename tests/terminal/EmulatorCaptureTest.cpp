// What the emulator gives the capture: everything as received while control codes are
// logged, and the text with line ends standing in for moves to other rows while they
// are discarded; and print-controller mode, where text goes to the printer instead.
#include "TerminalRig.h"

namespace yax::test {
namespace {

class EmulatorCaptureTest : public TerminalTest {};

struct CaptureCase {
    const char* Name;
    std::string Input;
    std::string Captured;  // with LogDiscardCtrl on
};

TEST_F(EmulatorCaptureTest, GivesTheCaptureTextAndLineEndsWhenControlsAreDiscarded)
{
    const CaptureCase cases[] = {
        {"text and line ends", "ab\r\ncd", "ab\r\ncd"},
        {"SGR gives nothing", CSI "1;31mab" CSI "m", "ab"},
        {"erase display gives a line end", "a" CSI "2Jb", "a\r\nb"},
        {"every erase display gives a line end", CSI "J" CSI "1J" CSI "5J", "\r\n\r\n\r\n"},
        {"erase line gives nothing", "ab" CSI "K", "ab"},
        {"index, next line and reverse index give line ends", ESC "D" ESC "E" ESC "M", "\r\n\r\n\r\n"},
        {"cursor position to another row gives a line end", "a" CSI "3;1Hb", "a\r\nb"},
        {"cursor position on the same row gives nothing", "ab" CSI "1;8Hc", "abc"},
        {"cursor down gives LF", CSI "B", "\n"},
        {"cursor forward gives a space even at the margin", "abcdefghi" CSI "5C", "abcdefghi "},
        {"cursor back gives BS", "ab" CSI "D", "ab\b"},
        {"control characters are kept", "a\a\tb\x0b", "a\a\tb\x0b"},
        {"NUL is not kept", std::string("a\0b", 3), "ab"},
        {"save and restore give nothing", ESC "7" ESC "8", ""},
        {"a BS swallowed after the last column is not kept", "0123456789\bx", "0123456789x"},
    };
    for (const auto& c : cases) {
        for (bool byteByByte : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (byteByByte ? " (byte by byte)" : ""));
            Opt.LogDiscardCtrl = 1;
            TerminalRig rig;
            rig.Feed(c.Input, byteByByte);
            EXPECT_EQ(rig.Client.Captured, c.Captured);
        }
    }
}

TEST_F(EmulatorCaptureTest, GivesTheCaptureEverythingWhenControlsAreLogged)
{
    const std::string input = "ab\r\n" CSI "31m" "cd" CSI "2J" ESC "7" "\a" ESC "(0" "x" ESC "D" CSI "6n";
    for (int emulation : {kEmulationAnsi, kEmulationVt102}) {
        for (bool byteByByte : {false, true}) {
            SCOPED_TRACE(emulation * 10 + byteByByte);
            Opt.Emulation = emulation;
            Opt.LogDiscardCtrl = 0;
            TerminalRig rig;
            rig.Feed(input, byteByByte);
            // In VT102 the x after ESC ( 0 is recorded as the line-drawing character.
            std::string expected = input;
            if (emulation == kEmulationVt102)
                expected[expected.find('x')] = '\xB3';
            EXPECT_EQ(rig.Client.Captured, expected);
        }
    }
}

TEST_F(EmulatorCaptureTest, GivesTheCaptureTtyTextUnchanged)
{
    Opt.Emulation = kEmulationTty;
    TerminalRig rig;
    rig.Feed("ab\r\n" CSI "2J" "c\a");
    EXPECT_EQ(rig.Client.Captured, "ab\r\n" CSI "2J" "c\a");
    EXPECT_EQ(rig.Rows(), (std::vector<std::string>{"c", "", "", "", ""}));
}

TEST_F(EmulatorCaptureTest, PrintControllerModeSendsEverythingToThePrinter)
{
    const std::string input = "ab" CSI "5i" "cd\r\n\a" CSI "1m" ESC "7" CSI "4i" "ef";
    for (int discard : {1, 0}) {
        for (bool byteByByte : {false, true}) {
            SCOPED_TRACE(discard * 10 + byteByByte);
            Opt.LogDiscardCtrl = discard;
            TerminalRig rig;
            rig.Feed(input, byteByByte);
            EXPECT_EQ(rig.Client.Printed, "cd\r\n\a" CSI "1m" ESC "7");
            EXPECT_EQ(rig.Client.PrinterOpens, 1);
            EXPECT_EQ(rig.Client.PrinterCloses, 1);
            EXPECT_EQ(rig.Row(0), "abef");
            EXPECT_EQ(rig.Client.Bells, 0);
            EXPECT_EQ(rig.Attr(0, 2), 0x07);
            EXPECT_EQ(rig.Client.Captured, discard ? "abef" : "ab" CSI "5i" CSI "1m" ESC "7" CSI "4i" "ef");
        }
    }
}

TEST_F(EmulatorCaptureTest, AMissingPrinterLeavesTextOnTheScreen)
{
    TerminalRig rig;
    rig.Client.PrinterAvailable = false;
    rig.Feed("ab" CSI "5i" "cd" CSI "4i" "ef");
    EXPECT_EQ(rig.Row(0), "abcdef");
    EXPECT_TRUE(rig.Client.Printed.empty());
    EXPECT_EQ(rig.Client.PrinterCloses, 0);
}

// What one TermWrite records reaches the capture in one call, in the order received,
// however its text, line ends, sequences and translated characters mix; a reply
// first hands over what came before its sequence, so the capture and the line keep
// their order.
TEST_F(EmulatorCaptureTest, OneWriteGoesToTheCaptureInOneCall)
{
    class Events : public MemoryClient {
    public:
        std::vector<std::string> Heard;
        void Capture(const char* bytes, int n) override
        {
            Heard.push_back("capture " + std::string(bytes, static_cast<std::size_t>(n)));
        }
        void Send(const char* bytes, int n) override { Heard.push_back("send " + std::string(bytes, static_cast<std::size_t>(n))); }
    };
    struct OneCallCase {
        const char* Name;
        int Emulation;
        int Discard;
        std::string Input;
        std::vector<std::string> Heard;
    };
    const std::string longText(3000, 'x');
    const OneCallCase cases[] = {
        {"text and line ends", kEmulationAnsi, 0, "ab\r\ncd\r\n\n\re", {"capture ab\r\ncd\r\n\n\re"}},
        {"text between sequences", kEmulationAnsi, 0, "a" CSI "1mb\r\n" CSI "0m\tc",
         {"capture a" CSI "1mb\r\n" CSI "0m\tc"}},
        {"sequences given as line ends", kEmulationAnsi, 1, "a" CSI "2Jb\r\nc" CSI "1m", {"capture a\r\nb\r\nc"}},
        {"line drawing between text", kEmulationVt102, 0, "a" ESC "(0" "xq" ESC "(B" "b\r\n",
         {"capture a" ESC "(0" "\xB3\xC4" ESC "(B" "b\r\n"}},
        {"a reply in the middle", kEmulationAnsi, 0, "ab\r\n" CSI "6nc",
         {"capture ab\r\n", "send " CSI "2;1R", "capture " CSI "6nc"}},
        {"a BS after the last column", kEmulationAnsi, 0, "0123456789\bx\r\n", {"capture 0123456789x\r\n"}},
        {"more than the gathering holds, as received", kEmulationAnsi, 0, CSI "m" + longText,
         {"capture " CSI "m" + longText}},
        {"more than the gathering holds after a line end given for a sequence", kEmulationAnsi, 1, "a" CSI "2J" + longText,
         {"capture a\r\n", "capture " + longText}},
        {"text around a NUL, which is not kept", kEmulationAnsi, 0, std::string("ab\0cd\r\n", 7), {"capture abcd\r\n"}},
        {"text between many colour changes", kEmulationAnsi, 1,
         "a" CSI "1mb" CSI "0mc" CSI "31md" CSI "32me" CSI "33mf\r\n" + std::string(40, 'g') + CSI "mh\r\n",
         {"capture abcdef\r\n" + std::string(40, 'g') + "h\r\n"}},
        {"long stretches between NULs", kEmulationAnsi, 0,
         std::string(40, 'a') + '\0' + std::string(40, 'b') + '\0' + "\r\n" + std::string(40, 'c'),
         {"capture " + std::string(40, 'a') + std::string(40, 'b') + "\r\n" + std::string(40, 'c')}},
        {"a sequence with a BS in it", kEmulationAnsi, 0, "a" CSI "3\b1mb", {"capture a" CSI "1mb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Opt.Emulation = c.Emulation;
        Opt.LogDiscardCtrl = c.Discard;
        Events client;
        Terminal term(5, 10, client);
        term.Write(c.Input.data(), static_cast<int>(c.Input.size()));
        EXPECT_EQ(client.Heard, c.Heard);
    }
}

} // namespace
} // namespace yax::test
