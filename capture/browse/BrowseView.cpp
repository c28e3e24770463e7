// The browse window's state.
#include "capture/browse/BrowseView.h"

#include <algorithm>

namespace yax {

namespace {

// Smallest page the view keeps, whatever size the window reports.
constexpr int kMinCols = 20;
constexpr int kMinRows = 5;
// The copy of a mark reads each line padded to this many characters.
constexpr std::size_t kMarkLineWidth = 256;
// Scroll-bar positions are kept in thousandths of the capture's size.
constexpr int kThousand = 1000;

// Multiplies in 64 bits so large captures cannot overflow: 3000 of 12000 gives 250, and an empty
// whole gives 0.
int Thousandths(std::size_t part, std::size_t whole)
{
    if (whole == 0)
        return 0;
    return static_cast<int>(static_cast<uint64_t>(part) * kThousand / whole);
}

} // namespace

BrowseView::BrowseView(int cols, int rows)
    : m_cols(std::max(cols, kMinCols)), m_rows(std::max(rows, kMinRows))
{
}

// Turns a capture byte number into an offset into the view: 5000 with 4096 dropped and 2000 bytes
// held gives 904; dropped bytes give 0, and numbers past the end give the text's size.
std::size_t BrowseView::Rel(uint64_t abs, const CaptureView& capture) const
{
    if (abs < capture.Dropped)
        return 0;
    return static_cast<std::size_t>(std::min<uint64_t>(abs - capture.Dropped, capture.Text.size()));
}

std::size_t BrowseView::Top(const CaptureView& capture) const { return Rel(m_top, capture); }
std::size_t BrowseView::LastPage(const CaptureView& capture) const { return Rel(m_lastPage, capture); }
std::size_t BrowseView::Bottom(const CaptureView& capture) const { return Rel(m_bottom, capture); }

// The top is stored as a capture byte number, so it stays on its text when the capture drops its
// oldest bytes.
void BrowseView::SetTop(std::size_t rel, const CaptureView& capture) { m_top = capture.Dropped + rel; }

// Brings the last page up to the capture as it is now and keeps the top on it: text
// that was dropped shows the start, and the top never passes the last page.
void BrowseView::Settle(const CaptureView& capture)
{
    // Recomputed on every call, because lines arrive and old text is dropped between calls.
    std::size_t last = LastPageStart(capture.Text, m_rows, m_cols);
    m_lastPage = capture.Dropped + last;
    if (m_top < capture.Dropped) {
        SetTop(0, capture);
        m_moved = kPageJumped;
    }
    // A taller page or a shorter capture can move the last page above the current top.
    if (Top(capture) > last) {
        SetTop(last, capture);
        m_moved = kPageJumped;
    }
}

void BrowseView::Open(const CaptureView& capture)
{
    m_opened = true;
    // Without a chosen top the window opens on the newest page; after ContentsMoved chose the
    // start, the top stays there.
    if (!m_topChosen)
        m_top = capture.Dropped + LastPageStart(capture.Text, m_rows, m_cols);
    m_moved = kPageJumped;
    Settle(capture);
}

void BrowseView::SetRows(int rows, const CaptureView& capture)
{
    // Heights below five are raised to five, and an unchanged height changes nothing, not even
    // m_moved.
    rows = std::max(rows, kMinRows);
    if (rows == m_rows)
        return;
    // Taken before Settle, which moves m_lastPage for the new height.
    bool atLast = m_top == m_lastPage;
    m_rows = rows;
    Settle(capture);
    // A view that showed the newest data keeps showing it.
    if (atLast)
        m_top = m_lastPage;
    m_moved = kPageJumped;
}

void BrowseView::NewLine(const CaptureView& capture)
{
    // Compared before Settle moves m_lastPage to take in the new line; a view scrolled above the
    // last page stays where it is.
    bool atLast = m_top == m_lastPage;
    Settle(capture);
    if (atLast && m_top != m_lastPage) {
        m_top = m_lastPage;
        m_moved = kPageJumped;
    }
}

void BrowseView::ContentsMoved(long n, const CaptureView& capture)
{
    // The positions are the capture's own byte numbers: text that moved down keeps its
    // number, and Settle shows the start when the top's text was dropped.
    if (n <= 0) {
        SetTop(0, capture);
        // A chosen top also keeps a later Open from jumping to the last page.
        m_topChosen = true;
        m_moved = kPageJumped;
    }
    Settle(capture);
}

long BrowseView::Scroll(BrowseScroll cmd, int pos, const CaptureView& capture)
{
    Settle(capture);
    const std::string_view text = capture.Text;
    // Settle has run first, so top and last are valid for the capture as it is now.
    const std::size_t top = Top(capture), last = LastPage(capture);
    long lines = 0;
    switch (cmd) {
    case BrowseScroll::LineUp: lines = -1; break;
    case BrowseScroll::LineDown: lines = 1; break;
    // A page step keeps one line of the old page in view: with 24 rows it moves 23 lines.
    case BrowseScroll::PageUp: lines = -(m_rows - 1); break;
    case BrowseScroll::PageDown: lines = m_rows - 1; break;
    case BrowseScroll::Track:
    case BrowseScroll::Position: {
        // The slider maps to a byte: 500 on a 12000-byte capture is byte 6000, which is then
        // counted in display lines from the top.
        std::size_t target = static_cast<std::size_t>(
            static_cast<uint64_t>(std::clamp(pos, 0, kThousand)) * text.size() / kThousand);
        lines = DisplayLinesBetween(text, top, target, m_cols);
        // Tracking ignores the jitter of a line either way.
        if (cmd == BrowseScroll::Track && lines >= -1 && lines <= 1)
            return 0;
        break;
    }
    case BrowseScroll::Home:
        if (top != 0) {
            SetTop(0, capture);
            m_moved = kPageJumped;
        }
        return 0;
    case BrowseScroll::End:
        if (top != last) {
            SetTop(last, capture);
            m_moved = kPageJumped;
        }
        return 0;
    }
    long moved = 0;
    std::size_t now = StepDisplayLines(text, top, lines, last, m_cols, moved);
    SetTop(now, capture);
    // Moves are added only while the pages since the last Paint are still related by moves; once
    // the view has jumped, the page stays marked as jumped.
    if (m_moved != kPageJumped)
        m_moved += moved;
    return moved;
}

void BrowseView::SetPattern(std::string pattern, const FoldTable& fold)
{
    // New text drops the current match, so the next find starts from the page; unchanged text
    // keeps the match, though the fold is still replaced.
    if (pattern != m_pattern)
        m_matchStart.reset();
    m_pattern = std::move(pattern);
    m_fold = fold;
}

std::optional<TextMatch> BrowseView::CurrentMatch(const CaptureView& capture) const
{
    // A match whose start was dropped counts as no match.
    if (!m_matchStart || *m_matchStart < capture.Dropped)
        return std::nullopt;
    return TextMatch{Rel(*m_matchStart, capture), Rel(m_matchEnd, capture)};
}

FindOutcome BrowseView::Find(bool forward, const CaptureView& capture)
{
    Settle(capture);
    const std::string_view text = capture.Text;
    if (m_pattern.empty())
        return FindOutcome::NotFound;
    std::optional<TextMatch> current = CurrentMatch(capture);
    const std::size_t top = Top(capture);
    long ignored = 0;
    // Offset just after the page's last line; it decides where a backward search starts and
    // whether a match is already shown.
    const std::size_t pageEnd = StepDisplayLines(text, top, m_rows, text.size(), m_cols, ignored);
    std::optional<TextMatch> found;
    bool wrapped = false;
    if (forward) {
        // Starting one byte after the current match's start finds the next match, even one that
        // overlaps it.
        std::size_t from = current ? current->Start + 1 : top;
        found = FindForward(text, m_pattern, m_fold, from, text.size());
        if (!found) {
            // The wrap search covers only the bytes before from, and Wrapped is reported only when
            // this second search succeeds.
            found = FindForward(text, m_pattern, m_fold, 0, std::min(from, text.size()));
            wrapped = found.has_value();
        }
    } else {
        // Without a current match, a backward search begins at the end of the page.
        std::size_t before = current ? current->Start : (pageEnd >= text.size() ? text.size() : pageEnd);
        found = FindBackward(text, m_pattern, m_fold, before);
        if (!found) {
            // The second search starts at the capture's end and goes back towards before.
            found = FindBackward(text, m_pattern, m_fold, text.size(), before);
            wrapped = found.has_value();
        }
    }
    if (!found)
        return FindOutcome::NotFound;
    // Kept as capture byte numbers, so CurrentMatch can tell when the match's text has been
    // dropped.
    m_matchStart = capture.Dropped + found->Start;
    m_matchEnd = capture.Dropped + found->End;
    // A match off the page brings its line a third of a page from the top.
    std::size_t line = DisplayLineOf(text, found->Start, m_cols);
    // When the page reaches the end of the text, every line from the top onward counts as shown.
    bool onPage = line >= top && (line < pageEnd || pageEnd >= text.size());
    if (!onPage) {
        long moved = 0;
        // Steps back a third of the rows (8 lines for 24 rows), then keeps the top no lower than
        // the last page.
        std::size_t newTop = StepDisplayLines(text, line, -(m_rows / 3), text.size(), m_cols, moved);
        SetTop(std::min(newTop, LastPage(capture)), capture);
        m_moved = kPageJumped;
    }
    return wrapped ? FindOutcome::Wrapped : FindOutcome::Found;
}

BrowsePage BrowseView::Page(const CaptureView& capture)
{
    Settle(capture);
    const std::string_view text = capture.Text;
    BrowsePage page;
    page.Cols = m_cols;
    page.Rows = m_rows;
    page.Moved = m_moved;
    // Reset, so the next page reports only the moves made after this one.
    m_moved = 0;

    std::size_t p = Top(capture);
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    for (int r = 0; r < m_rows; ++r) {
        if (p >= text.size())
            break;
        std::size_t next = NextDisplayLine(text, p, m_cols);
        lines.emplace_back(p, next);
        p = next;
    }
    const std::size_t bottom = p;
    // Stored as a byte number for Bottom, marking the first byte below the page.
    m_bottom = capture.Dropped + bottom;

    // Every match that starts on the page is marked, the current one apart.
    std::vector<TextMatch> matches;
    if (!m_pattern.empty()) {
        std::size_t from = Top(capture);
        // Restarting one byte after each match's start finds overlapping matches too; only matches
        // starting before bottom are sought.
        while (auto m = FindForward(text, m_pattern, m_fold, from, bottom)) {
            matches.push_back(*m);
            from = m->Start + 1;
        }
    }
    std::optional<TextMatch> current = CurrentMatch(capture);

    for (int r = 0; r < m_rows; ++r) {
        std::string cells(static_cast<std::size_t>(m_cols), ' ');
        // Rows past the end of the text stay blank, with plain marks.
        std::string marks(static_cast<std::size_t>(m_cols), kCellText);
        if (static_cast<std::size_t>(r) < lines.size()) {
            DisplayLine line = BuildDisplayLine(text, lines[static_cast<std::size_t>(r)].first, m_cols);
            std::size_t n = std::min(line.Cells.size(), cells.size());
            line.Cells.copy(cells.data(), n);
            // Skipped when there is nothing to mark; Source gives each cell's byte in the text.
            for (std::size_t c = 0; c < n && (!matches.empty() || current); ++c) {
                std::size_t src = line.Source[c];
                // The current match takes precedence over other matches on the same cell.
                if (current && src >= current->Start && src < current->End) {
                    marks[c] = kCellCurrentMatch;
                    continue;
                }
                for (const TextMatch& m : matches)
                    if (src >= m.Start && src < m.End) {
                        marks[c] = kCellMatch;
                        break;
                    }
            }
        }
        page.Cells.push_back(std::move(cells));
        page.Marks.push_back(std::move(marks));
    }

    const std::size_t size = text.size();
    page.Bar.Position = Thousandths(Top(capture), size);
    page.Bar.Maximum = Thousandths(LastPage(capture), size);
    // An empty capture shows the thumb over the whole bar; otherwise the thumb is the page's share
    // of the capture, so 4000 bytes of 12000 give 333.
    page.Bar.Thumb = size == 0 ? kThousand : Thousandths(bottom - Top(capture), size);
    return page;
}

std::string BrowseView::MarkedText(MarkKind kind, CellPos a, CellPos b, const CaptureView& capture) const
{
    if (kind == MarkKind::None)
        return {};
    // Corners off the page are pulled onto its edge cells.
    auto clamp = [this](CellPos p) {
        return CellPos{std::clamp(p.Col, 0, m_cols - 1), std::clamp(p.Row, 0, m_rows - 1)};
    };
    MarkSpan m = NormaliseMark(kind, clamp(a), clamp(b));
    const std::string_view text = capture.Text;

    // The lines of the page as displayed, each padded to the copy width.
    std::vector<std::string> lines;
    std::size_t p = Top(capture);
    // Only the rows up to the mark's last row are built; rows past the end of the text become
    // blank lines.
    for (int r = 0; r <= m.End.Row; ++r) {
        std::string line;
        if (p < text.size()) {
            line = BuildDisplayLine(text, p, m_cols).Cells;
            p = NextDisplayLine(text, p, m_cols);
        }
        // Padded with blanks, so a mark over cells past the line's characters reads blanks.
        line.resize(std::max(line.size(), kMarkLineWidth), ' ');
        lines.push_back(std::move(line));
    }

    std::string out;
    const int last = m_cols - 1;
    for (int r = m.Start.Row; r <= m.End.Row; ++r) {
        int c0 = m.Start.Col, c1 = m.End.Col;
        // A stream mark over several rows runs from its start column to the end of its first row,
        // takes middle rows whole and stops at its end column; other kinds, and a one-row stream,
        // take the same columns in every row.
        if (kind == MarkKind::Stream && m.Start.Row != m.End.Row) {
            c0 = r == m.Start.Row ? m.Start.Col : 0;
            c1 = r == m.End.Row ? m.End.Col : last;
        }
        std::string row = lines[static_cast<std::size_t>(r)].substr(static_cast<std::size_t>(c0),
                                                                     static_cast<std::size_t>(c1 - c0 + 1));
        // An all-blank row becomes empty: find_last_not_of gives npos, and npos + 1 wraps to 0.
        row.erase(row.find_last_not_of(' ') + 1);
        // Rows are joined with line ends, so the text has no line end after its last row.
        if (r > m.Start.Row)
            out += '\n';
        out += row;
    }
    return out;
}

} // namespace yax
