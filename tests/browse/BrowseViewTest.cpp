// The browse view over a real capture buffer: opening at the last page, scrolling and
// the scroll bar, the capture's requests (new lines, the oldest quarter dropped, the
// block replaced), finding text across a drop, and the text of marks.
#include "capture/CaptureBuffer.h"
#include "capture/browse/BrowseView.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace yax {
namespace {

class BrowseViewTest : public ::testing::Test {
protected:
    void SetUp() override { buffer.Resize(64 * 1024); }

    CaptureView View() const { return {std::string_view(buffer.Data(), buffer.Used()), buffer.Dropped()}; }
    void Append(const std::string& s) { buffer.Append(s.data(), s.size()); }
    void AppendLines(int from, int to)
    {
        for (int i = from; i < to; ++i)
            Append("Line " + std::to_string(i) + "\r\n");
    }
    std::string Row(BrowseView& view, int r)
    {
        BrowsePage page = view.Page(View());
        std::string row = page.Cells[static_cast<std::size_t>(r)];
        row.erase(row.find_last_not_of(' ') + 1);
        return row;
    }

    CaptureBuffer buffer;
};

TEST_F(BrowseViewTest, OpensAtTheLastPageAndScrollsWithinTheCapture)
{
    AppendLines(0, 500);
    BrowseView view(80, 24);
    view.Open(View());
    EXPECT_EQ("Line 476", Row(view, 0));
    EXPECT_EQ("Line 499", Row(view, 23));
    BrowsePage page = view.Page(View());
    EXPECT_EQ(page.Bar.Maximum, page.Bar.Position);
    EXPECT_GT(page.Bar.Thumb, 0);

    EXPECT_EQ(0, view.Scroll(BrowseScroll::LineDown, 0, View())) << "never past the last page";
    EXPECT_EQ(-23, view.Scroll(BrowseScroll::PageUp, 0, View()));
    EXPECT_EQ("Line 453", Row(view, 0));
    view.Scroll(BrowseScroll::Home, 0, View());
    EXPECT_EQ("Line 0", Row(view, 0));
    EXPECT_EQ(0, view.Page(View()).Bar.Position);
    EXPECT_EQ(0, view.Scroll(BrowseScroll::LineUp, 0, View()));
    // The slider at one half shows the line half-way through the capture.
    view.Scroll(BrowseScroll::Position, 500, View());
    EXPECT_EQ(view.Top(View()), DisplayLineOf(View().Text, View().Text.size() / 2, 80));
    // Tracking ignores a move of one line.
    const std::size_t top = view.Top(View());
    int pos = view.Page(View()).Bar.Position;
    EXPECT_EQ(0, view.Scroll(BrowseScroll::Track, pos, View()));
    EXPECT_EQ(top, view.Top(View()));
    view.Scroll(BrowseScroll::End, 0, View());
    EXPECT_EQ("Line 476", Row(view, 0));
}

TEST_F(BrowseViewTest, NewLinesAreFollowedOnlyFromTheLastPage)
{
    AppendLines(0, 30);
    BrowseView view(80, 10);
    view.Open(View());
    EXPECT_EQ("Line 20", Row(view, 0));
    AppendLines(30, 32);
    view.NewLine(View());
    EXPECT_EQ("Line 22", Row(view, 0));
    EXPECT_EQ("Line 31", Row(view, 9));
    view.Scroll(BrowseScroll::LineUp, 0, View());
    AppendLines(32, 34);
    view.NewLine(View());
    EXPECT_EQ("Line 21", Row(view, 0)) << "a view that was scrolled back stays";
}

TEST_F(BrowseViewTest, KeepsItsTextWhenTheOldestQuarterIsDropped)
{
    buffer.Resize(4096);
    AppendLines(0, 600);   // drops quarters on the way
    ASSERT_GT(buffer.Dropped(), 0u);
    BrowseView view(80, 10);
    view.Open(View());
    view.Scroll(BrowseScroll::PageUp, 0, View());
    view.Scroll(BrowseScroll::PageUp, 0, View());
    const std::string shown = Row(view, 0);
    const uint64_t dropped = buffer.Dropped();
    // New lines drop another quarter, which does not reach the text on show.
    int next = 600;
    while (buffer.Dropped() == dropped)
        AppendLines(next, next + 1), ++next;
    view.ContentsMoved(static_cast<long>(buffer.Dropped() - dropped), View());
    EXPECT_EQ(shown, Row(view, 0));
    // The view at the start sees its text dropped: it shows the new start.
    view.Scroll(BrowseScroll::Home, 0, View());
    const uint64_t before = buffer.Dropped();
    while (buffer.Dropped() == before)
        AppendLines(next, next + 1), ++next;
    view.ContentsMoved(static_cast<long>(buffer.Dropped() - before), View());
    EXPECT_EQ(0u, view.Top(View()));
    EXPECT_EQ(0, view.Page(View()).Bar.Position);
}

TEST_F(BrowseViewTest, ABlockReplacedOrTheReadmeShowsTheStart)
{
    AppendLines(0, 100);
    BrowseView view(80, 10);
    view.ContentsMoved(-999999, View());   // asked for before the window opened
    view.Open(View());
    EXPECT_EQ("Line 0", Row(view, 0));
    view.Scroll(BrowseScroll::End, 0, View());
    view.ContentsMoved(0, View());
    EXPECT_EQ("Line 0", Row(view, 0));
}

TEST_F(BrowseViewTest, FindsForwardBackwardWithCaseAndAcrossADrop)
{
    buffer.Resize(4096);
    AppendLines(0, 100);
    Append("the Needle here\r\n");
    AppendLines(100, 200);
    Append("a needle there\r\n");
    AppendLines(200, 210);
    BrowseView view(80, 10);
    view.Open(View());

    FoldTable fold = IdentityFold();
    for (int c = 'A'; c <= 'Z'; ++c)
        fold[static_cast<std::size_t>(c)] = static_cast<uint8_t>(std::tolower(c));
    view.SetPattern("needle", IdentityFold());
    EXPECT_EQ(FindOutcome::Wrapped, view.Find(true, View())) << "nothing below the page: from the start";
    std::string text(View().Text);
    EXPECT_EQ(text.find("needle there"), view.CurrentMatch(View())->Start);
    EXPECT_EQ(FindOutcome::Wrapped, view.Find(true, View())) << "the only match with this case";

    view.SetPattern("needle", fold);
    EXPECT_EQ(FindOutcome::Found, view.Find(false, View()));
    EXPECT_EQ(text.find("Needle"), view.CurrentMatch(View())->Start);
    // The match shows on the page, marked as the current one.
    BrowsePage page = view.Page(View());
    bool marked = false;
    for (int r = 0; r < page.Rows; ++r)
        if (page.Cells[static_cast<std::size_t>(r)].find("the Needle") == 0) {
            EXPECT_EQ(std::string(6, kCellCurrentMatch), page.Marks[static_cast<std::size_t>(r)].substr(4, 6));
            marked = true;
        }
    EXPECT_TRUE(marked);

    // The current match is dropped with the oldest quarter: the next search starts
    // from the page and still finds the later match.
    while (View().Text.find("Needle") != std::string::npos)
        AppendLines(300, 301);
    EXPECT_FALSE(view.CurrentMatch(View()));
    EXPECT_EQ(FindOutcome::Found, view.Find(true, View()));
    EXPECT_EQ(std::string(View().Text).find("needle there"), view.CurrentMatch(View())->Start);
    view.SetPattern("haystack", fold);
    EXPECT_EQ(FindOutcome::NotFound, view.Find(true, View()));
}

TEST_F(BrowseViewTest, MarksCopyTheDisplayedLines)
{
    Append("alpha\tbeta   \r\n" + std::string(30, 'w') + "\r\nlast line");
    BrowseView view(20, 5);
    view.Open(View());
    // Rows: "alpha", a TAB as 8 blanks, "beta"; 20 w; 10 w; "last line".
    EXPECT_EQ("alpha        beta\n" + std::string(20, 'w') + "\nwwwwwwwwww\nlast",
              view.MarkedText(MarkKind::Stream, {0, 0}, {3, 3}, View()));
    EXPECT_EQ("ha\nwwwwww\nwwwwww\nt line", view.MarkedText(MarkKind::Rectangle, {8, 3}, {3, 0}, View()));
    EXPECT_EQ("beta", view.MarkedText(MarkKind::Stream, {13, 0}, {19, 0}, View())) << "trailing blanks cut";
    EXPECT_EQ("", view.MarkedText(MarkKind::Stream, {0, 4}, {19, 4}, View())) << "below the text";
}

} // namespace
} // namespace yax
