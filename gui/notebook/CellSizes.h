// The terminal's character cell sizes. The terminal draws its text with the desktop's
// monospace font scaled to the cell: the font's pixel size fills the cell's height and
// the glyphs are stretched to the cell's width. A cell renders well when that stretch
// stays small, so the sizes offered are those whose width lies close to what the font's
// own proportions give for the height. The settings notebook lists exactly these sizes,
// and the terminal window uses the same font and rule.
#pragma once

#include "options/binding/NotebookBinding.h"

#include <QFont>

#include <vector>

namespace yax::gui {

// The cell widths and heights considered, as the terminal accepts them.
constexpr int kMinCellWidth = 5;
constexpr int kMaxCellWidth = 15;
constexpr int kMinCellHeight = 8;
constexpr int kMaxCellHeight = 31;
// How far the glyphs may be stretched or squeezed horizontally to fill a cell.
constexpr double kMinCellStretch = 0.8;
constexpr double kMaxCellStretch = 1.25;

// The terminal's font before it is scaled to a cell.
QFont TerminalBaseFont();
// The font's advance width per pixel of line height.
double TerminalFontAspect();

// The cell sizes for a font of the given aspect, by width and then height.
std::vector<FontCell> CellSizesFor(double aspect);
// The cell sizes of the terminal's font (measured once).
const std::vector<FontCell>& CellSizes();

// The terminal font scaled to a cell: its line height fits the cell's height and its
// advance the cell's width.
QFont CellFont(FontCell cell);

} // namespace yax::gui
