// The progress window's model: titles, message classes and lines, the fields and the
// slider for known progress, the estimates and the per-file summary line.
#include "tests/transfer/TransferFixture.h"

#include "app/Startup.h"
#include "capture/Capture.h"
#include "options/Options.h"
#include "transfer/TransferControl.h"
#include "transfer/TransferProgress.h"
#include "transfer/TransferState.h"

#include <string>

namespace yax::test {

namespace {

class ProgressTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        // The fake clock starts at a nonzero time; tests move it forward by hand.
        FakeNowMs = 1000000;
        SetTransferClock(FakeClock);
        // The time estimates are derived from this rate.
        Opt.Baud = 2400;
    }
    // Starts from a fresh state. The two flags choose the protocol family shown in the title.
    void Open(bool family = true, bool ymodemOnly = false)
    {
        Transfer = TransferState{};
        Transfer.ZmodemFamily = family;
        Transfer.YmodemOnly = ymodemOnly;
        TransferWindowOpen("*UPLOAD");
    }
    const TransferView& View() const { return CurrentTransferView(); }
};

} // namespace

TEST_F(ProgressTest, TitleFollowsTheProtocolFamily)
{
    Open(true, false);
    EXPECT_EQ(Transfer.Title, "UPLOAD ZModem");
    EXPECT_TRUE(Transfer.Abortable);
    Open(true, true);
    EXPECT_EQ(Transfer.Title, "UPLOAD YModem");
    Open(false);
    EXPECT_EQ(Transfer.Title, "UPLOAD XModem");
    Transfer = TransferState{};
    // The "!" prefix gives a plain title and a window that cannot be aborted, while "*" appends
    // the protocol family and allows abort.
    TransferWindowOpen("!Plain window");
    EXPECT_EQ(Transfer.Title, "Plain window");
    EXPECT_FALSE(Transfer.Abortable);
    // The title is also printed to the terminal, with blank lines around it.
    EXPECT_NE(Shown().find("\r\n\r\nUPLOAD ZModem\r\n\r\n"), std::string::npos);
}

TEST_F(ProgressTest, MessagesFillLinesTwoToFiveThenScroll)
{
    Open();
    TransferMessage("\033eone");
    TransferMessage("\033etwo");
    TransferMessage("\033Rthree %d", 3);
    TransferMessage("\033efour");
    EXPECT_EQ(View().Lines[0], "");
    EXPECT_EQ(View().Lines[1], "one");
    EXPECT_EQ(View().Lines[3], "three 3");
    EXPECT_EQ(View().Lines[4], "four");
    TransferMessage("\033efive");
    EXPECT_EQ(View().Lines[0], "one");
    EXPECT_EQ(View().Lines[4], "five");
    EXPECT_EQ(Transfer.ErrorCount, 1);
    // An unknown class, debug lines without verbosity, and the length limit.
    TransferMessage("\033xodd");
    EXPECT_EQ(View().Lines[4], "<internal: wrong msg>");
    TransferMessage("debug line");
    EXPECT_EQ(View().Lines[4], "<internal: wrong msg>");
    TransferMessage("\033e%s", std::string(200, 'a').c_str());
    EXPECT_EQ(View().Lines[4].size(), 109u);
    TransferMessage("\033eafter");
    EXPECT_EQ(View().Lines[3].size(), 100u);
}

TEST_F(ProgressTest, VerboseShowsDebugLinesAndRetriesPrecedeErrors)
{
    Open();
    // With verbosity on, plain text without a class is shown.
    Transfer.Verbose = 99;
    TransferMessage("zgethdr: %s %lx", "ZRINIT", 0L);
    EXPECT_EQ(View().Lines[1], "zgethdr: ZRINIT 0");
    Transfer.RetryCounter = 2;
    // A nonzero retry counter puts a "Retry N: " line before the error text.
    ReportError("Bad CRC");
    EXPECT_EQ(View().Lines[2], "Retry 2: ");
    EXPECT_EQ(View().Lines[3], "Bad CRC");
}

TEST_F(ProgressTest, FieldsAndSliderForKnownProgress)
{
    Open();
    TransferProgress(PROGRESS_RESET, 0);
    TransferProgressName("/home/u/UPLOAD/pic.gif");
    TransferProgress(PROGRESS_SIZE, 1000);
    EXPECT_EQ(View().Name, "/home/u/UPLOAD/pic.gif");
    EXPECT_EQ(Transfer.BaseName, "pic.gif");
    EXPECT_EQ(View().Size, "1000");
    TransferProgress(PROGRESS_POSITION, 0);
    // At 0 %: the estimate comes from the size and the rate (1000 * 11 / 2400 = 4 s).
    EXPECT_EQ(View().Time, "00:00:00 (0:04 min to go)");
    EXPECT_EQ(View().Slider, 0);
    FakeNowMs += 5000;
    // 500 of 1000 bytes in 5 s: 100 chrs/sec, with 500 bytes left taking 5 s more. The slider runs
    // from 0 to 50, so 50 % shows as 25.
    TransferProgress(PROGRESS_POSITION, 500);
    EXPECT_EQ(View().Transmitted, "500 (500 bytes left) ");
    EXPECT_EQ(View().Time, "00:00:05 (0:05 min to go)");
    EXPECT_EQ(View().Speed, "100 chrs/sec");
    EXPECT_EQ(View().Slider, 25);
    // The same percentage again: no new estimate.
    FakeNowMs += 10;
    TransferProgress(PROGRESS_POSITION, 504);
    EXPECT_EQ(View().Time, "00:00:05");
    FakeNowMs += 3600 * 1000;
    // 1200 of 1000 bytes caps the slider at 50 and the bytes left at 0. The elapsed hour shows as
    // 01:00:05.
    TransferProgress(PROGRESS_POSITION, 1200);
    EXPECT_EQ(View().Transmitted, "1200 (0 bytes left) ");
    EXPECT_EQ(View().Slider, 50);
    EXPECT_EQ(View().Time.substr(0, 8), "01:00:05");
}

TEST_F(ProgressTest, AMinimizedWindowShowsTheProgressInItsTitle)
{
    Open();
    TransferProgress(PROGRESS_RESET, 0);
    TransferProgressName("DOWNLOAD/pic.gif");
    TransferProgress(PROGRESS_SIZE, 100);
    TransferProgress(PROGRESS_POSITION, 40);
    EXPECT_EQ(desktop.Title, "");
    desktop.Minimized = true;
    // The desktop title is written only while the window is minimized. At 99 of 100 bytes it reads
    // 100 %.
    TransferProgress(PROGRESS_POSITION, 50);
    EXPECT_EQ(desktop.Title, "pic.gif (50%)");
    TransferProgress(PROGRESS_POSITION, 99);
    EXPECT_EQ(desktop.Title, "pic.gif (100%)");
    // Closing the window takes the percentage out of the title.
    TransferWindowClose();
    EXPECT_EQ(desktop.Title.find('%'), std::string::npos);
}

TEST_F(ProgressTest, UnknownSizeShowsTheCountOnly)
{
    Open();
    TransferProgress(PROGRESS_RESET, 0);
    TransferProgress(PROGRESS_POSITION, 0);
    TransferProgress(PROGRESS_POSITION, 4096);
    // Without a size there are no bytes left to show and no estimate, and the slider stays at 0.
    EXPECT_EQ(View().Transmitted, "4096 ");
    EXPECT_EQ(View().Time, "00:00:00");
    EXPECT_EQ(View().Slider, 0);
    // Under a tenth of a second still gives a speed.
    EXPECT_EQ(View().Speed, "40960 chrs/sec");
}

TEST_F(ProgressTest, ResumedFilesCountSpeedFromTheirStart)
{
    Open();
    TransferProgress(PROGRESS_RESET, 0);
    TransferProgress(PROGRESS_SIZE, 2000);
    // The first position reported is 1000, so the speed counts from there: 500 bytes in 10 s gives
    // 50 chrs/sec.
    TransferProgress(PROGRESS_POSITION, 1000);
    FakeNowMs += 10000;
    TransferProgress(PROGRESS_POSITION, 1500);
    EXPECT_EQ(View().Speed, "50 chrs/sec");
    // 500 bytes in 10 s, 500 to go: 10 s more.
    EXPECT_EQ(View().Time, "00:00:10 (0:10 min to go)");
}

TEST_F(ProgressTest, SummaryLines)
{
    Open();
    TransferProgressName("dir/report.txt");
    TransferProgress(PROGRESS_RESET, 0);
    FakeNowMs += 12500;
    // 1200 bytes in 12.5 s shows as 0:12 min and 100 chrs/sec. The name is padded with spaces
    // before the parenthesis.
    TransferProgress(PROGRESS_DONE, 1200);
    EXPECT_NE(Shown().find("report.txt           (1200 chrs, 0:12 min = 100 chrs/sec eff)\r\n"), std::string::npos)
        << Shown();
    TransferProgress(PROGRESS_RESET, 0);
    TransferMessage("\033Ran error");
    Transfer.ResumeFlag = true;
    // The error message counted above and the resume flag add "(resume)" and "(1 errors)" to the
    // summary.
    TransferProgress(PROGRESS_DONE, 7);
    EXPECT_NE(Shown().find("report.txt           (7 chrs, 0:00 min  (resume))(1 errors)\r\n"), std::string::npos)
        << Shown();
}

TEST_F(ProgressTest, CancelOnlyCountsWhileRunning)
{
    Open();
    // Closing before the transfer runs returns false and only requests an abort. The next poll
    // throws TransferAbort and moves the state to ABORTING.
    EXPECT_FALSE(TransferClosePressed());
    EXPECT_EQ(Transfer.State, TRANSFER_ABORT_REQUESTED);
    EXPECT_THROW(TransferPoll(), TransferAbort);
    EXPECT_EQ(Transfer.State, TRANSFER_ABORTING);
    EXPECT_EQ(View().Lines[1], "Processing userabort ...");
    // Closing the window of an aborted transfer ends its closing phase.
    EXPECT_TRUE(TransferClosePressed());
    TransferPoll();

    // A window that is not abortable never throws.
    Transfer = TransferState{};
    TransferWindowOpen("!Plain");
    TransferCancelPressed();
    EXPECT_NO_THROW(TransferPoll());
    TransferWindowClose();
    EXPECT_FALSE(Transfer.WindowOpen);
    EXPECT_EQ(desktop.Tones.size(), 3u);
}

} // namespace yax::test
