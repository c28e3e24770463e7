// The termios2 flags a line request becomes: data bits, the five parities, stop bits,
// flow control and the raw mode, on a structure that starts from a cooked terminal.
#include "serial/LineFlags.h"

#include <gtest/gtest.h>

namespace yax::test {
namespace {

// Starts from a canonical terminal with echo, signals, output processing and 9600 baud both ways,
// so the tests can see which of these SetLineFlags clears or keeps.
termios2 Cooked()
{
    termios2 t {};
    t.c_iflag = ICRNL | IXON | ISTRIP | INPCK;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
    t.c_cflag = B9600 | (B9600 << IBSHIFT) | CS8 | PARENB | CSTOPB | CRTSCTS | HUPCL;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 5;
    return t;
}

struct FlagCase {
    LineRequest Request;
    tcflag_t Size;
    // Parity codes in the table: 0 none, 1 odd, 2 even, 3 mark, 4 space.
    tcflag_t Parity;  // PARENB, PARODD, CMSPAR as set
};

class LineFlagsTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(LineFlagsTest, FramingBecomesControlFlags)
{
    const FlagCase& c = GetParam();
    termios2 t = Cooked();
    SetLineFlags(t, c.Request);
    EXPECT_EQ(t.c_cflag & CSIZE, c.Size);
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.Parity);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.Request.StopBits == 2);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.Request.RtsCts);
    EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.Request.XonXoff);
    // The rate is set through BOTHER with the exact number in c_ospeed, which is how rates such as
    // 1234567 reach the line.
    EXPECT_EQ(t.c_cflag & CBAUD, static_cast<tcflag_t>(BOTHER));
    EXPECT_EQ(t.c_cflag & (CBAUD << IBSHIFT), 0u);  // input runs at the output rate
    EXPECT_EQ(t.c_ospeed, static_cast<speed_t>(c.Request.Baud));
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_TRUE(t.c_cflag & CREAD);
    EXPECT_TRUE(t.c_cflag & HUPCL);  // left as found
}

// Nine data bits and parity code 9 fall outside the accepted ranges and give 8 bits with no
// parity.
INSTANTIATE_TEST_SUITE_P(
    Framings, LineFlagsTest,
    ::testing::Values(FlagCase{{2400, 8, 0, 1, false, false}, CS8, 0},
                      FlagCase{{9600, 7, 1, 1, false, false}, CS7, PARENB | PARODD},
                      FlagCase{{19200, 7, 2, 2, false, false}, CS7, PARENB},
                      FlagCase{{115200, 8, 3, 1, false, false}, CS8, PARENB | PARODD | CMSPAR},  // mark
                      FlagCase{{300, 7, 4, 2, false, false}, CS7, PARENB | CMSPAR},              // space
                      FlagCase{{250000, 6, 0, 1, true, false}, CS6, 0},
                      FlagCase{{1234567, 5, 0, 2, false, true}, CS5, 0},
                      FlagCase{{4000000, 9, 9, 1, true, true}, CS8, 0}));  // out of range: 8N

TEST(LineFlagsRawTest, ReceivedBytesPassUnchangedAndReadsNeverWait)
{
    termios2 t = Cooked();
    SetLineFlags(t, LineRequest{});
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | ISTRIP | INPCK | IXON | IXOFF), 0u);
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
    // The start and stop characters are set to the XON and XOFF codes.
    EXPECT_EQ(t.c_cc[VSTART], 0x11);
    EXPECT_EQ(t.c_cc[VSTOP], 0x13);
}

TEST(LineFlagsRawTest, NoRateKeepsTheCurrentOne)
{
    termios2 t = Cooked();
    // A rate of 0 keeps the CBAUD bits already on the structure, here B9600.
    SetLineFlags(t, LineRequest{0, 8, 0, 1, false, false});
    EXPECT_EQ(t.c_cflag & CBAUD, static_cast<tcflag_t>(B9600));
}

} // namespace
} // namespace yax::test
