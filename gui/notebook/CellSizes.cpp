// The cell sizes the terminal's font fills well.
#include "gui/notebook/CellSizes.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace yax::gui {

namespace {
// Measuring at 100 pixels keeps the width and height ratios precise.
constexpr int kMeasurePixels = 100;
// Proportions of a usual monospace font, for a desktop without one.
constexpr double kFallbackAspect = 0.5;
} // namespace

QFont TerminalBaseFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setKerning(false);
    return font;
}

double TerminalFontAspect()
{
    QFont font = TerminalBaseFont();
    font.setPixelSize(kMeasurePixels);
    QFontMetricsF fm(font);
    // The aspect is the advance of 'M' over the line height, for example 60 / 120 = 0.5. Values
    // outside (0.2, 1.5) fall back to 0.5.
    double aspect = fm.horizontalAdvance(QLatin1Char('M')) / fm.height();
    return aspect > 0.2 && aspect < 1.5 ? aspect : kFallbackAspect;
}

std::vector<FontCell> CellSizesFor(double aspect)
{
    std::vector<FontCell> sizes;
    for (int w = kMinCellWidth; w <= kMaxCellWidth; ++w)
        for (int h = kMinCellHeight; h <= kMaxCellHeight; ++h) {
            // With aspect 0.5, an 8 x 16 cell gives 8 / 8 = 1.0 and is kept, while 5 x 16 gives
            // 0.625 and is dropped.
            double stretch = w / (h * aspect);
            if (stretch >= kMinCellStretch && stretch <= kMaxCellStretch)
                sizes.push_back(FontCell{w, h});
        }
    return sizes;
}

const std::vector<FontCell>& CellSizes()
{
    // The static local measures the font only on the first call.
    static const std::vector<FontCell> sizes = CellSizesFor(TerminalFontAspect());
    return sizes;
}

QFont CellFont(FontCell cell)
{
    QFont font = TerminalBaseFont();
    font.setPixelSize(kMeasurePixels);
    QFontMetricsF fm(font);
    double heightPerPixel = fm.height() / kMeasurePixels;
    // With 1.2 line pixels per font pixel, a 16-pixel cell gets floor(13.33) = 13, so the line
    // never exceeds the cell; the size is at least 1.
    int pixels = std::max(1, static_cast<int>(std::floor(cell.Height / heightPerPixel)));
    font.setPixelSize(pixels);
    double advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
    if (advance > 0)
        font.setStretch(std::clamp(static_cast<int>(std::floor(100.0 * cell.Width / advance)), 1, 4000));
    return font;
}

} // namespace yax::gui
