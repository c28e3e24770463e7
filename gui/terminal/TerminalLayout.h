// The geometry of the terminal window, apart from any widget: how many whole cells
// fit, when scroll bars appear (and how they take space from each other), the size
// that fits the cells exactly, the size limits of the window, and where the view
// origin goes for each scroll-bar command.
#pragma once

namespace yax {

struct LayoutInput {
    int Width = 0;         // the space offered, in pixels
    int Height = 0;
    int CellWidth = 8;
    int CellHeight = 16;
    int Columns = 80;      // the screen's size in cells
    int Rows = 24;
    int VBarWidth = 0;     // the system's scroll-bar sizes
    int HBarHeight = 0;
    int ExtraHeight = 0;   // toolbar, chat field and status line above and below
    // Count only whole cells: a window the user sizes freely must not show a cell cut
    // at its edge (without it, half a cell counts as a whole one, for a frame that is
    // fitted to the cells afterwards).
    bool WholeCells = false;
};

struct Layout {
    int VisibleColumns = 0;
    int VisibleRows = 0;
    bool HBar = false;
    bool VBar = false;
    // The client size that fits the visible cells, the bars and the extra height exactly.
    int Width = 0;
    int Height = 0;
};

// Visible cells never fall below these while a scroll bar is shown.
constexpr int kMinVisibleColumns = 30;
constexpr int kMinVisibleRows = 5;

Layout ComputeLayout(const LayoutInput& in);

struct SizeLimits {
    int MinWidth = 0, MinHeight = 0;
    int MaxWidth = 0, MaxHeight = 0;
};
// The smallest and largest client: 30 columns by 5 rows (less two pixels) with both
// bars, and the whole screen with room for both bars.
SizeLimits ComputeSizeLimits(const LayoutInput& in);

enum class ScrollCommand { LineBack, LineForward, PageBack, PageForward, Track, Position };

// The view origin after a scroll-bar command on one axis: lines move by one cell,
// pages by the visible count less one, Track and Position go to pos; the result stays
// within 0 .. total - visible.
int ScrollTarget(int current, ScrollCommand cmd, int pos, int visible, int total);

// The view origin on one axis that shows the cursor: unchanged while the cursor is in
// view, else moved just far enough to bring it in.
int FollowCursor(int origin, int visible, int total, int cursor);

// Where the cells start in a window larger than they need: centred, never before 0.
int CentredOffset(int room, int used);

} // namespace yax
