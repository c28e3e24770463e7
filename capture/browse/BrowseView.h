// The state of the browse window apart from any window system: which display line of
// the capture is at the top, how far the last page reaches, scrolling by lines, pages
// and the scroll bar's thousandths, the requests the capture sends, the find bar's
// search, and the text of a mouse mark. Positions are kept as the capture's own byte
// numbers (Dropped() + offset), so text keeps its place however often the capture drops
// its oldest quarter, and text that was dropped is noticed as gone.
#pragma once

#include "capture/browse/BrowseLines.h"
#include "capture/browse/BrowseSearch.h"
#include "capture/clipboard/ScreenMark.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yax {

// The capture as the browse thread sees it while it holds the capture lock.
struct CaptureView {
    std::string_view Text;
    uint64_t Dropped = 0;
};

enum class BrowseScroll { LineUp, LineDown, PageUp, PageDown, Track, Position, Home, End };

// The scroll bar in thousandths of the capture.
struct BrowseBar {
    int Position = 0;
    int Maximum = 0;
    int Thumb = 1000;
    friend bool operator==(const BrowseBar&, const BrowseBar&) = default;
};

// What a cell of the page shows besides its character.
enum BrowseCellMark : char { kCellText = 0, kCellMatch = 1, kCellCurrentMatch = 2 };

// One page as it is to be drawn.
struct BrowsePage {
    int Cols = 0;
    int Rows = 0;
    std::vector<std::string> Cells;   // Rows lines of Cols characters
    std::vector<std::string> Marks;   // per cell, a BrowseCellMark
    BrowseBar Bar;
    // Lines the view moved since the page before (negative: towards the start), or
    // kPageJumped when the pages are not related by a move.
    long Moved = 0;
};
constexpr long kPageJumped = 1L << 40;

enum class FindOutcome { Found, Wrapped, NotFound };

class BrowseView {
public:
    BrowseView(int cols, int rows);

    int Cols() const { return m_cols; }
    int Rows() const { return m_rows; }

    // The window opened: the newest data shows, unless a request asked for the start.
    void Open(const CaptureView& capture);
    // The window's height changed to rows lines (at least 5).
    void SetRows(int rows, const CaptureView& capture);
    // Request 17: a line arrived. A view that showed the last page follows it.
    void NewLine(const CaptureView& capture);
    // Request 20: the contents moved down by n bytes; 0 (the block was replaced) and
    // values that are no byte count (such as -999999) show the start.
    void ContentsMoved(long n, const CaptureView& capture);
    // A scroll-bar command or key; pos is the slider position for Track and Position.
    // Returns the lines moved.
    long Scroll(BrowseScroll cmd, int pos, const CaptureView& capture);

    // The find bar's text (screen bytes) and how letters compare.
    void SetPattern(std::string pattern, const FoldTable& fold);
    // The next match after the current one (or from the top of the page), or the one
    // before it (or before the end of the page); the search goes on from the other end
    // of the capture when it finds none. The match found shows on the page.
    FindOutcome Find(bool forward, const CaptureView& capture);
    // The current match, as positions into the capture view; nothing when there is
    // none or its text was dropped.
    std::optional<TextMatch> CurrentMatch(const CaptureView& capture) const;

    // The page for the current state (this also fixes BrowseBottom).
    BrowsePage Page(const CaptureView& capture);
    // The marked cells of the page as text: rows joined by "\n", trailing blanks cut.
    std::string MarkedText(MarkKind kind, CellPos a, CellPos b, const CaptureView& capture) const;

    // Positions into the capture view (offsets from its first byte).
    std::size_t Top(const CaptureView& capture) const;
    std::size_t LastPage(const CaptureView& capture) const;
    std::size_t Bottom(const CaptureView& capture) const;

private:
    std::size_t Rel(uint64_t abs, const CaptureView& capture) const;
    void Settle(const CaptureView& capture);
    void SetTop(std::size_t rel, const CaptureView& capture);

    int m_cols;
    int m_rows;
    uint64_t m_top = 0;
    uint64_t m_lastPage = 0;
    uint64_t m_bottom = 0;
    bool m_opened = false;
    bool m_topChosen = false;
    long m_moved = kPageJumped;
    std::string m_pattern;
    FoldTable m_fold = IdentityFold();
    std::optional<uint64_t> m_matchStart;
    uint64_t m_matchEnd = 0;
};

} // namespace yax
