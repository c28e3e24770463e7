// Drawing cells.
#include "gui/terminal/CellPainter.h"

#include "gui/notebook/CellSizes.h"
#include "gui/terminal/BoxGlyphs.h"
#include "terminal/Colors.h"

#include <QPainter>

#include <algorithm>

namespace yax::gui {

QColor AttrColor(int colour) { return QColor::fromRgb(AttrColorRgb(colour)); }

CellPalette ScreenPalette()
{
    CellPalette palette{};
    for (int i = 0; i < 16; ++i)
        palette[static_cast<std::size_t>(i)] = AttrColor(i).rgb();
    return palette;
}

CellPainter::CellPainter(FontCell cell, const CodePageMap& codePage, const CellPalette& palette)
    : m_cell(cell), m_codePage(codePage), m_font(CellFont(cell)), m_palette(palette), m_cache(256 * 256),
      m_pixels(256 * 256, nullptr)
{
}

const QImage& CellPainter::CellImage(uint8_t ch, uint8_t attr)
{
    const int key = attr * 256 + ch;
    QImage& image = m_cache[key];
    if (image.isNull()) {
        // Drawn as RGB32 with lines of exactly one cell, so that a row copies them
        // line by line.
        image = Draw(ch, attr);
        m_pixels[key] = reinterpret_cast<const QRgb*>(image.constBits());
    }
    return image;
}

QImage CellPainter::Draw(uint8_t ch, uint8_t attr) const
{
    const int w = m_cell.Width, h = m_cell.Height;
    const QColor fg = QColor::fromRgb(m_palette[attr & 0x0F]);
    const QColor bg = QColor::fromRgb(m_palette[attr >> 4 & 0x07]);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(bg);
    const char32_t u = m_codePage.ToUnicode(ch);
    if (Shade shade = ShadeOf(u); shade != Shade::None) {
        const QRgb on = fg.rgb();
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                if (ShadePixel(shade, x, y))
                    line[x] = on;
        }
        return image;
    }
    QPainter p(&image);
    if (IsGeometricGlyph(u)) {
        for (const GlyphRect& r : GlyphGeometry(u, w, h))
            p.fillRect(r.X, r.Y, r.W, r.H, fg);
        return image;
    }
    if (u == ' ' || u == 0xA0)
        return image;
    p.setFont(m_font);
    p.setPen(fg);
    p.setRenderHint(QPainter::TextAntialiasing);
    const char32_t text[] = {u};
    p.drawText(QRect(0, 0, w, h), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip,
               QString::fromUcs4(text, 1));
    return image;
}

void CellPainter::DrawRow(QImage& target, int r, const yax::Cell* cells, int n)
{
    const int w = m_cell.Width, h = m_cell.Height;
    const auto targetLine = static_cast<std::size_t>(target.bytesPerLine()) / sizeof(QRgb);
    QRgb* row = reinterpret_cast<QRgb*>(target.bits()) + static_cast<std::size_t>(r) * h * targetLine;
    for (int c = 0; c < n; ++c) {
        const int key = cells[c].Attr * 256 + cells[c].Ch;
        const QRgb* from = m_pixels[key];
        if (!from) {
            CellImage(cells[c].Ch, cells[c].Attr);
            from = m_pixels[key];
        }
        QRgb* to = row + static_cast<std::size_t>(c) * w;
        for (int y = 0; y < h; ++y, from += w, to += targetLine)
            std::copy_n(from, w, to);
    }
}

} // namespace yax::gui
