// A clock's text drawn from a record of the style's drawing.
#include "gui/status/TickingText.h"

#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QSet>
#include <QTextLayout>
#include <QWidget>

#include <cmath>

namespace yax::gui {

namespace {

int fastDraws = 0;

// Notes the text a painter draws, where, and with which pen; everything else it draws
// is dropped.
class RecordingEngine : public QPaintEngine {
public:
    struct Drawn {
        QPointF Origin;
        QString Text;
        QFont Font;
        QPen Pen;
    };

    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transformed = !state.transform().isIdentity();
    }
    void drawTextItem(const QPointF& origin, const QTextItem& item) override
    {
        // A transformed painter (a style that shifts a pressed label) places the
        // text elsewhere than the point given: such a drawing is not recorded.
        if (m_transformed)
            m_unusable = true;
        Texts.push_back({origin, item.text(), item.font(), m_pen});
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawRects(const QRect*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}

    std::vector<Drawn> Texts;
    bool Unusable() const { return m_unusable; }

private:
    QPen m_pen;
    bool m_transformed = false;
    bool m_unusable = false;
};

// A paint device with the control's size and resolution that records.
class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(const QWidget& control)
        : m_control(control)
    {
    }

    QPaintEngine* paintEngine() const override { return &Engine; }

    mutable RecordingEngine Engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_control.width();
        case PdmHeight: return m_control.height();
        case PdmWidthMM: return m_control.widthMM();
        case PdmHeightMM: return m_control.heightMM();
        case PdmNumColors: return m_control.colorCount();
        case PdmDepth: return m_control.depth();
        case PdmDpiX: return m_control.logicalDpiX();
        case PdmDpiY: return m_control.logicalDpiY();
        case PdmPhysicalDpiX: return m_control.physicalDpiX();
        case PdmPhysicalDpiY: return m_control.physicalDpiY();
        case PdmDevicePixelRatio: return static_cast<int>(m_control.devicePixelRatio());
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(m_control.devicePixelRatioF() * QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    const QWidget& m_control;
};

QImage Rendered(QWidget& control)
{
    const qreal ratio = control.devicePixelRatioF();
    QImage image(control.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    control.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// What may stand in a place of a text made after the recorded one: any digit where it
// has a digit, else its own character.
QString Choices(QChar c) { return IsDigit(c) ? QStringLiteral("0123456789") : QString(c); }

bool Same(qreal a, qreal b) { return std::abs(a - b) < 1.0 / 128; }

} // namespace

TickingText::Key TickingText::KeyOf(const QWidget& control, quint64 state)
{
    return {control.size(), control.devicePixelRatioF(), control.palette().cacheKey(), control.font(),
            control.isEnabled(), state};
}

bool TickingText::Fits(const QString& text) const
{
    if (text.size() != m_template.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] != m_template[i] && !(IsDigit(text[i]) && IsDigit(m_template[i])))
            return false;
    return true;
}

qreal TickingText::Advance(const QString& text) const
{
    qreal width = 0;
    for (const QPointF& advance : m_font.advancesForGlyphIndexes(m_font.glyphIndexesForString(text)))
        width += advance.x();
    return width;
}

bool TickingText::Serves(const Key& key, const QString& text) const
{
    return m_valid && key == m_key && !text.isEmpty() && Fits(text) && Same(Advance(text), m_advance);
}

int TickingText::FastDraws() { return fastDraws; }

bool TickingText::Draw(QPainter& painter, const QWidget& control, const QString& text, quint64 state) const
{
    if (!m_valid || text.isEmpty() || !Fits(text) || !(KeyOf(control, state) == m_key))
        return false;
    const QList<quint32> glyphs = m_font.glyphIndexesForString(text);
    const QList<QPointF> advances = m_font.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(advances.size());
    qreal x = 0;
    for (const QPointF& advance : advances) {
        positions.append(QPointF(x, 0));
        x += advance.x();
    }
    // Another width moves a centred text: the style places it.
    if (!Same(x, m_advance))
        return false;
    QGlyphRun run;
    run.setRawFont(m_font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    const QPen pen = painter.pen();
    for (const Item& item : m_items) {
        painter.setPen(item.Pen);
        painter.drawGlyphRun(item.Origin, run);
    }
    painter.setPen(pen);
    ++fastDraws;
    return true;
}

void TickingText::Prepare(QWidget& control, const QString& text, quint64 state, bool& styleOnly)
{
    const Key key = KeyOf(control, state);
    if (text.isEmpty() || control.size().isEmpty() || Serves(key, text))
        return;
    // A text that failed the check is not tried again until the look or the text's
    // form (where its digits stand) changes.
    if (m_failed && key == m_key && Fits(text))
        return;
    m_key = key;
    m_valid = Record(control, text, styleOnly);
    m_failed = !m_valid;
}

bool TickingText::Record(QWidget& control, const QString& text, bool& styleOnly)
{
    m_valid = false;
    m_items.clear();
    m_template = text;
    RecordingDevice device(control);
    styleOnly = true;
    control.render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    styleOnly = false;
    const auto& texts = device.Engine.Texts;
    if (texts.empty() || device.Engine.Unusable())
        return false;
    for (const auto& drawn : texts) {
        // The style drew the whole text in one piece (an etched look draws it twice).
        if (drawn.Text != text || drawn.Font != texts.front().Font)
            return false;
        m_items.push_back({drawn.Origin, drawn.Pen});
    }

    // Every pair of neighbours a later text can have, shaped one after the other: the
    // second of each must sit at the first's plain advance (no kerning, no ligature).
    QString pairs;
    QSet<QString> seen;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        for (QChar a : Choices(text[i]))
            for (QChar b : Choices(text[i + 1]))
                if (const QString pair = QString(a) + b; !seen.contains(pair)) {
                    seen.insert(pair);
                    pairs += pair;
                }
    QTextLayout layout(pairs + text, texts.front().Font, &control);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid())
        return false;
    line.setLineWidth(1e7);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1)
        return false;
    m_font = runs.front().rawFont();
    const QList<quint32> glyphs = runs.front().glyphIndexes();
    const QList<QPointF> positions = runs.front().positions();
    const QList<quint32> plain = m_font.glyphIndexesForString(pairs + text);
    if (glyphs != plain || positions.size() != plain.size())
        return false;
    const QList<QPointF> advances = m_font.advancesForGlyphIndexes(plain);
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        if (!Same(positions[i + 1].x() - positions[i].x(), advances[i].x()) ||
            !Same(positions[i + 1].y(), positions[i].y()))
            return false;
    m_advance = Advance(text);

    // The text drawn both ways must look the same.
    styleOnly = true;
    const QImage styled = Rendered(control);
    styleOnly = false;
    m_valid = true;
    const QImage own = Rendered(control);
    return own == styled;
}

} // namespace yax::gui
