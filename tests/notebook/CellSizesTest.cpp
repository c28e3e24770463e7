// Which cell sizes the terminal's font fills well, and the font scaled to a cell.
#include "tests/notebook/CellSizesTest.h"

#include "gui/notebook/CellSizes.h"

#include <QFontMetricsF>
#include <QTest>

#include <algorithm>

namespace yax::test {

namespace {
// Order in the list does not matter; only an entry with exactly this width and height counts.
bool Listed(const std::vector<FontCell>& sizes, int w, int h)
{
    return std::any_of(sizes.begin(), sizes.end(), [&](const FontCell& c) { return c.Width == w && c.Height == h; });
}
} // namespace

// At aspect 0.5, a 16-high cell's natural width is 0.5 × 16 = 8. Width 10 is 1.25 times that and
// is listed, while 11 (1.375 times) and 6 (0.75 times) are not. At aspect 0.6 the natural width is
// 9.6, so 12 (1.25 times) and 8 are listed and 7 is not. The last two rows lie just outside the
// 5..15 by 8..31 range.
void CellSizesTest::sizesFollowTheFontsProportions_data()
{
    QTest::addColumn<double>("aspect");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("listed");
    QTest::newRow("8x16") << 0.5 << 8 << 16 << true;
    QTest::newRow("9x16") << 0.5 << 9 << 16 << true;
    QTest::newRow("10x16") << 0.5 << 10 << 16 << true;   // stretched by exactly 1.25
    QTest::newRow("11x16") << 0.5 << 11 << 16 << false;
    QTest::newRow("6x16") << 0.5 << 6 << 16 << false;
    QTest::newRow("5x8") << 0.5 << 5 << 8 << true;
    QTest::newRow("8x8") << 0.5 << 8 << 8 << false;      // a square cell squashes the glyphs
    QTest::newRow("15x31") << 0.5 << 15 << 31 << true;
    QTest::newRow("5x31") << 0.5 << 5 << 31 << false;
    QTest::newRow("wide font 8x16") << 0.6 << 8 << 16 << true;
    QTest::newRow("wide font 12x16") << 0.6 << 12 << 16 << true;
    QTest::newRow("wide font 7x16") << 0.6 << 7 << 16 << false;
    QTest::newRow("16x32 outside the range") << 0.5 << 16 << 32 << false;
    QTest::newRow("4x8 outside the range") << 0.5 << 4 << 8 << false;
}

void CellSizesTest::sizesFollowTheFontsProportions()
{
    QFETCH(double, aspect);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, listed);
    QCOMPARE(Listed(gui::CellSizesFor(aspect), width, height), listed);
}

// For every aspect tried, the list must be non-empty, and each width must lie in 5..15 and each
// height in 8..31. Pairs must rise strictly by (width, height), which also rules out duplicates.
void CellSizesTest::sizesAreOrderedAndInRange()
{
    for (double aspect : {0.45, 0.5, 0.55, 0.6}) {
        auto sizes = gui::CellSizesFor(aspect);
        QVERIFY(!sizes.empty());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            QVERIFY(sizes[i].Width >= 5 && sizes[i].Width <= 15);
            QVERIFY(sizes[i].Height >= 8 && sizes[i].Height <= 31);
            if (i > 0)
                QVERIFY(std::pair(sizes[i - 1].Width, sizes[i - 1].Height) < std::pair(sizes[i].Width, sizes[i].Height));
        }
    }
}

// CellSizes() must equal CellSizesFor applied to the terminal font's own aspect. 8x16 and 10x20
// must be offered, and the square 8x8 must not be.
void CellSizesTest::terminalFontOffersTheUsualSizes()
{
    double aspect = gui::TerminalFontAspect();
    QVERIFY(aspect > 0.3 && aspect < 0.8);
    const auto& sizes = gui::CellSizes();
    QVERIFY(sizes == gui::CellSizesFor(aspect));
    QVERIFY(Listed(sizes, 8, 16));
    QVERIFY(Listed(sizes, 10, 20));
    QVERIFY(!Listed(sizes, 8, 8));
}

// The font's line height must lie between 75% and 100% of the cell height, and the advance of 'M'
// between width − 1.5 and width + 0.5. For 8x16 that means a height in 12..16 and an advance in
// 6.5..8.5.
void CellSizesTest::cellFontFillsItsCell()
{
    for (FontCell cell : {FontCell{8, 16}, FontCell{6, 12}, FontCell{12, 24}, FontCell{15, 31}}) {
        QFontMetricsF fm(gui::CellFont(cell));
        QVERIFY2(fm.height() <= cell.Height, qPrintable(QString("%1x%2: %3").arg(cell.Width).arg(cell.Height).arg(fm.height())));
        QVERIFY(fm.height() >= cell.Height * 0.75);
        double advance = fm.horizontalAdvance(QLatin1Char('M'));
        QVERIFY2(advance <= cell.Width + 0.5 && advance >= cell.Width - 1.5,
                 qPrintable(QString("%1x%2: %3").arg(cell.Width).arg(cell.Height).arg(advance)));
    }
}

} // namespace yax::test
