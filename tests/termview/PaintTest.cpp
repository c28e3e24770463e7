// Painting of the terminal window.
#include "tests/termview/PaintTest.h"

#include "tests/termview/ViewRig.h"

#include "app/Startup.h"
#include "capture/clipboard/CodePageMap.h"
#include "gui/notebook/CellSizes.h"
#include "gui/terminal/BoxGlyphs.h"
#include "gui/terminal/CellPainter.h"
#include "options/Options.h"
#include "terminal/Colors.h"
#include "terminal/ProgramTerminal.h"

#include <QDir>
#include <QFile>
#include <QPaintEvent>
#include <QTest>

#include <set>

namespace yax::test {

namespace {

// The colours found in a cell of an image.
std::set<QRgb> CellColors(const QImage& image, QPoint origin, FontCell cell)
{
    std::set<QRgb> colors;
    for (int y = 0; y < cell.Height; ++y)
        for (int x = 0; x < cell.Width; ++x)
            colors.insert(image.pixel(origin.x() + x, origin.y() + y) & 0xFFFFFF);
    return colors;
}

// Whether a cell shows its foreground on its background: some pixel lies nearer the
// foreground than the background (letters are drawn with smoothed edges).
bool ShowsOn(const std::set<QRgb>& colors, QRgb fg, QRgb bg)
{
    auto distance = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    bool background = false, foreground = false;
    for (QRgb c : colors) {
        background |= (c & 0xFFFFFF) == (bg & 0xFFFFFF);
        foreground |= distance(c, fg) < distance(c, bg);
    }
    return background && foreground;
}

// Records the region of every paint event of a widget.
class PaintSpy : public QObject {
public:
    QRegion Painted;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

// The pixels of a cell image that show the foreground.
std::set<std::pair<int, int>> Lit(const QImage& cell, QColor fg)
{
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            if (cell.pixelColor(x, y) == fg)
                lit.insert({x, y});
    return lit;
}

// Rows (or columns) a glyph's rectangles cover on one line across the cell.
std::set<int> CoveredAt(const std::vector<GlyphRect>& rects, bool column, int at)
{
    std::set<int> covered;
    for (const GlyphRect& r : rects)
        if (column && at >= r.X && at < r.X + r.W)
            for (int y = r.Y; y < r.Y + r.H; ++y)
                covered.insert(y);
        else if (!column && at >= r.Y && at < r.Y + r.H)
            for (int x = r.X; x < r.X + r.W; ++x)
                covered.insert(x);
    return covered;
}

} // namespace

void PaintTest::colorsOfTheAttributeByte()
{
    ViewRig rig;
    // Full blocks in the eight colours, then bright; blanks on the eight backgrounds.
    std::string text = "\x1b[2J\x1b[H";
    for (int bold = 0; bold < 2; ++bold)
        for (int c = 0; c < 8; ++c)
            text += "\x1b[" + std::to_string(bold) + ";3" + std::to_string(c) + "m\xDB";
    text += "\x1b[0m\r\n";
    for (int c = 0; c < 8; ++c)
        text += "\x1b[4" + std::to_string(c) + "m ";
    rig.HostSends(text);
    const QImage& image = rig.View->ScreenImage();
    const FontCell cell = rig.View->Cell();
    for (int i = 0; i < 16; ++i) {
        const int ansi = i % 8;
        const uint32_t rgb = AttrColorRgb(kAnsiToAttr[ansi] | (i >= 8 ? kAttrIntensity : 0));
        QCOMPARE(CellColors(image, rig.CellOrigin(0, i), cell), std::set<QRgb>{rgb});
    }
    for (int c = 0; c < 8; ++c)
        QCOMPARE(CellColors(image, rig.CellOrigin(1, c), cell), std::set<QRgb>{AttrColorRgb(kAnsiToAttr[c])});
    // A letter shows its foreground on its background.
    rig.HostSends("\x1b[3;1H\x1b[1;33;44mA");
    QVERIFY(ShowsOn(CellColors(rig.View->ScreenImage(), rig.CellOrigin(2, 0), cell), 0xFFFF55, 0x0000AA));
}

void PaintTest::configuredColors()
{
    ViewRig rig;
    rig.HostSends("text");
    // Blue background, light yellow foreground (colour indices of the options).
    Opt.ColorBackground = 4;
    Opt.ColorForeground = 11;
    SetScreenColors(Opt.ColorBackground, Opt.ColorForeground);
    rig.HostSends("more");
    const QImage& image = rig.View->ScreenImage();
    const FontCell cell = rig.View->Cell();
    QCOMPARE(CellColors(image, rig.CellOrigin(5, 5), cell), std::set<QRgb>{0x0000AA});
    // Text from before and after the change takes the configured colours.
    QVERIFY(ShowsOn(CellColors(image, rig.CellOrigin(0, 0), cell), 0xFFFF55, 0x0000AA));
    QVERIFY(ShowsOn(CellColors(image, rig.CellOrigin(0, 4), cell), 0xFFFF55, 0x0000AA));
}

void PaintTest::onlyChangedRowsAreRepainted()
{
    ViewRig rig;
    rig.HostSends("\x1b[2J\x1b[Hfirst");
    QTest::qWait(20);
    PaintSpy spy;
    rig.View->installEventFilter(&spy);
    rig.HostSends("\x1b[4;1Hrow four");
    QTest::qWait(20);
    rig.View->removeEventFilter(&spy);
    const int h = rig.View->Cell().Height;
    const QRect rowFour(0, 3 * h, rig.View->width(), h);
    QVERIFY(!spy.Painted.isEmpty());
    QVERIFY(spy.Painted.intersects(rowFour));
    // Nothing else but the cursor's old place (row 1) was painted.
    for (int r : {1, 2, 4, 5, 10, 23})
        QVERIFY2(!spy.Painted.intersects(QRect(0, r * h, rig.View->width(), h)), qPrintable(QString::number(r)));
}

void PaintTest::cursorShapes()
{
    ViewRig rig;
    QVERIFY(rig.Shown);
    QVERIFY(rig.View->hasFocus());
    rig.HostSends("\x1b[2J\x1b[Hab");
    const FontCell cell = rig.View->Cell();
    const int h = cell.Height;
    auto litRows = [&] {
        rig.View->PaintChanges();
        const QImage shown = rig.View->grab().toImage();
        std::set<int> rows;
        for (int y = 0; y < h; ++y)
            if (shown.pixelColor(2 * cell.Width + cell.Width / 2, y) != QColor(Qt::black))
                rows.insert(y);
        return rows;
    };
    QCOMPARE(litRows(), (std::set<int>{h - 3, h - 2}));
    Opt.BigCursor = 1;
    std::set<int> big;
    for (int y = h / 2; y <= h - 2; ++y)
        big.insert(y);
    QCOMPARE(litRows(), big);
    Opt.BigCursor = 0;
    // Without the focus the cursor is not shown.
    rig.View->clearFocus();
    QCOMPARE(litRows(), std::set<int>{});
}

void PaintTest::cellSizeFollowsTheOptions()
{
    ViewRig rig;
    QCOMPARE(rig.View->Cell(), (FontCell{8, 16}));
    const std::vector<FontCell>& sizes = gui::CellSizes();
    QVERIFY(!sizes.empty());
    const FontCell other = sizes.back();
    Opt.FontWidth = other.Width;
    Opt.FontHeight = other.Height;
    rig.HostSends("x");
    QCOMPARE(rig.View->Cell(), other);
    QCOMPARE(rig.View->ScreenImage().size(), QSize(80 * other.Width, 24 * other.Height));
    // A size the font cannot fill well becomes the nearest one that it can.
    Opt.FontWidth = 15;
    Opt.FontHeight = 8;
    rig.HostSends("y");
    const FontCell granted = rig.View->Cell();
    QVERIFY(std::find(sizes.begin(), sizes.end(), granted) != sizes.end());
    QCOMPARE(Opt.FontWidth, granted.Width);
    QCOMPARE(Opt.FontHeight, granted.Height);
}

void PaintTest::codePages()
{
    const FontCell cell{8, 16};
    gui::CellPainter cp437(cell, CodePageMap(437));
    gui::CellPainter cp850(cell, CodePageMap(850));
    gui::CellPainter cp866(cell, CodePageMap(866));
    const QColor fg = gui::AttrColor(7);
    // B5 hex: a line character in 437 (drawn as geometry), a letter in 850.
    std::set<std::pair<int, int>> line;
    for (const GlyphRect& r : GlyphGeometry(0x2561, cell.Width, cell.Height))
        for (int y = r.Y; y < r.Y + r.H; ++y)
            for (int x = r.X; x < r.X + r.W; ++x)
                line.insert({x, y});
    QCOMPARE(Lit(cp437.CellImage(0xB5, 0x07), fg), line);
    QVERIFY(cp850.CellImage(0xB5, 0x07) != cp437.CellImage(0xB5, 0x07));
    QVERIFY(!cp850.CellImage(0xB5, 0x07).isNull());
    // 866 from the system's tables: 80 hex is a Cyrillic letter, not the C with cedilla.
    QVERIFY(cp866.CellImage(0x80, 0x07) != cp437.CellImage(0x80, 0x07));
    // The line characters of 866 are those of 437.
    QCOMPARE(cp866.CellImage(0xC9, 0x07), cp437.CellImage(0xC9, 0x07));

    // The program's screen uses the start-up code page.
    ViewRig rig(24, 80, 850);
    rig.HostSends("\x1b[2J\x1b[H\xB5");
    const QImage& image = rig.View->ScreenImage();
    QCOMPARE(image.copy(QRect(rig.CellOrigin(0, 0), QSize(8, 16))), cp850.CellImage(0xB5, 0x07));
}

void PaintTest::linesJoinAcrossCells()
{
    // Every pair of line characters that meet (one's right arm, the other's left arm of
    // the same weight; likewise down and up) covers the same pixels on both sides of the
    // cell border, at every cell size the program offers.
    std::vector<char32_t> boxes;
    for (char32_t c = 0x2500; c < 0x2580; ++c)
        if (BoxArms a = BoxArmsOf(c); a.Up || a.Down || a.Left || a.Right)
            boxes.push_back(c);
    QVERIFY(boxes.size() >= 40);
    std::vector<FontCell> sizes = gui::CellSizes();
    sizes.push_back({8, 16});
    for (FontCell cell : sizes) {
        const int w = cell.Width, h = cell.Height;
        for (char32_t a : boxes)
            for (char32_t b : boxes) {
                const auto ra = GlyphGeometry(a, w, h), rb = GlyphGeometry(b, w, h);
                if (BoxArmsOf(a).Right && BoxArmsOf(a).Right == BoxArmsOf(b).Left)
                    QVERIFY2(CoveredAt(ra, true, w - 1) == CoveredAt(rb, true, 0),
                             qPrintable(QString("%1 %2 at %3x%4").arg(uint(a), 0, 16).arg(uint(b), 0, 16).arg(w).arg(h)));
                if (BoxArmsOf(a).Down && BoxArmsOf(a).Down == BoxArmsOf(b).Up)
                    QVERIFY2(CoveredAt(ra, false, h - 1) == CoveredAt(rb, false, 0),
                             qPrintable(QString("%1 over %2 at %3x%4").arg(uint(a), 0, 16).arg(uint(b), 0, 16).arg(w).arg(h)));
            }
        // Each arm reaches its edge; a character has no pixel outside its cell.
        for (char32_t c : boxes) {
            const BoxArms arms = BoxArmsOf(c);
            const auto rects = GlyphGeometry(c, w, h);
            QCOMPARE(!CoveredAt(rects, true, w - 1).empty(), arms.Right != 0);
            QCOMPARE(!CoveredAt(rects, true, 0).empty(), arms.Left != 0);
            QCOMPARE(!CoveredAt(rects, false, h - 1).empty(), arms.Down != 0);
            QCOMPARE(!CoveredAt(rects, false, 0).empty(), arms.Up != 0);
            for (const GlyphRect& r : rects)
                QVERIFY(r.X >= 0 && r.Y >= 0 && r.W > 0 && r.H > 0 && r.X + r.W <= w && r.Y + r.H <= h);
        }
    }
    // The corners of a double frame: the inner line of the top-left corner starts where
    // the inner line of the vertical edge runs, and nothing pokes into the frame.
    const auto corner = GlyphGeometry(0x2554, 8, 16);
    const auto vertical = GlyphGeometry(0x2551, 8, 16);
    const std::set<int> bands = CoveredAt(vertical, false, 8);
    QCOMPARE(CoveredAt(corner, false, 15), bands);
    QVERIFY(CoveredAt(corner, false, 0).empty());
    QVERIFY(CoveredAt(corner, true, 0).empty());
}

void PaintTest::blocksAndShades()
{
    const int w = 8, h = 16;
    QCOMPARE(GlyphGeometry(0x2588, w, h), (std::vector<GlyphRect>{{0, 0, 8, 16}}));
    QCOMPARE(GlyphGeometry(0x2580, w, h), (std::vector<GlyphRect>{{0, 0, 8, 8}}));
    QCOMPARE(GlyphGeometry(0x2584, w, 15), (std::vector<GlyphRect>{{0, 7, 8, 8}}));
    QCOMPARE(GlyphGeometry(0x258C, 9, h), (std::vector<GlyphRect>{{0, 0, 4, 16}}));
    QCOMPARE(GlyphGeometry(0x2590, 9, h), (std::vector<GlyphRect>{{4, 0, 5, 16}}));
    // The shades cover a quarter, a half and three quarters of the cell.
    for (auto [shade, percent] : {std::pair{Shade::Light, 25}, {Shade::Medium, 50}, {Shade::Dark, 75}}) {
        int on = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                on += ShadePixel(shade, x, y);
        QCOMPARE(on * 100 / (w * h), percent);
    }
    gui::CellPainter painter({8, 16}, CodePageMap(437));
    QCOMPARE(Lit(painter.CellImage(0xB0, 0x1E), gui::AttrColor(14)).size(), 32u);
    QCOMPARE(Lit(painter.CellImage(0xDB, 0x1E), gui::AttrColor(14)).size(), 128u);
}

void PaintTest::referenceScreen()
{
    QFile ans(QStringLiteral(YAX_TERMVIEW_DATA "/reference.ans"));
    QVERIFY(ans.open(QIODevice::ReadOnly));
    ViewRig rig(25, 80);
    Opt.FontWidth = 8;
    Opt.FontHeight = 16;
    rig.HostSends(ans.readAll().toStdString());
    const QImage image = rig.View->ScreenImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(QStringLiteral(YAX_TERMVIEW_OUT));
    image.save(QStringLiteral(YAX_TERMVIEW_OUT "/reference.png"));

    const QString stored = QStringLiteral(YAX_TERMVIEW_DATA "/reference.png");
    if (qEnvironmentVariableIsSet("YAX_UPDATE_REFERENCE"))
        QVERIFY(image.save(stored));
    QImage expected(stored);
    QVERIFY2(!expected.isNull(), "no stored reference picture");
    expected = expected.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), expected.size());
    // Lines, blocks and colours are exact; letters may differ a little with the
    // desktop's font version.
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor a = image.pixelColor(x, y), b = expected.pixelColor(x, y);
            if (std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                          std::abs(a.blue() - b.blue())}) > 48)
                ++differing;
        }
    const int total = image.width() * image.height();
    QVERIFY2(differing * 100 <= total, qPrintable(QString("%1 of %2 pixels differ").arg(differing).arg(total)));
}

} // namespace yax::test
