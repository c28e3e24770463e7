// The X selection (PRIMARY): what the last finished mark offers to other programs, and
// what a middle click sends. Where the window system has no such selection (Wayland
// without it, the offscreen platform), the program keeps the text itself, so a middle
// click still sends the last mark.
#pragma once

#include <string>

namespace yax::gui {

void SetSelectionText(const std::string& text);
std::string SelectionText();

} // namespace yax::gui
