// The toolbar's buttons as fixed data: 24 entries, left to right, where an entry with
// command 0 is a gap. Each button names the pull-down menu that holds its command (for
// the title-bar hint) and whether it is the first or second button of a start/stop
// pair, whose disabled member is drawn pressed to show the running state.
#pragma once

#include <span>
#include <string>

namespace yax::gui {

struct ToolbarEntry {
    int Menu;      // pull-down id; 0: no menu (the hint is the window's Close item)
    int Command;   // 0: a gap
    int Pair;      // 0 alone, 1 or 2: first or second of a start/stop pair
};

std::span<const ToolbarEntry> ToolbarButtons();

// The title-bar hint of a command: the pull-down's title, ", " and the item's text,
// both without "~" and the item cut at a TAB or "."; "Close" for a command without a
// menu. Empty when the menu does not hold the command.
std::string ToolbarHintText(int menu, int command);
// The tooltip of a button: its menu item's text with the item's key, if any.
std::string ToolbarToolTip(int menu, int command);

} // namespace yax::gui
