// Draws the text of a control that changes every second (the clock, the connection
// timer) exactly as the style draws it, without laying the text out and shaping it each
// time. Most of an idle second's work was Qt laying out and shaping those two texts.
//
// A text is first drawn by the control's own (style) painting onto a recording device,
// which notes where the style put the text, in which font and with which pen. A later
// text of the same width that differs from it only in digits then has its glyphs placed
// at their advances from that point. Whether that holds is checked when the record is
// made: every pair of neighbours such a text can have is shaped once and must sit at the
// plain advances (no kerning, no ligature), and the record's own text drawn both ways
// must give the same picture. Where either fails, the style draws the texts until the
// look or the text's form (where its digits stand) changes.
#pragma once

#include <QFont>
#include <QPen>
#include <QPointF>
#include <QRawFont>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;
class QWidget;

namespace yax::gui {

class TickingText {
public:
    // The control being painted calls this: true when it drew the text from the record,
    // false when the control must draw it the style's way. state: what else changes the
    // look beside the text (a button's pressed or focused state).
    bool Draw(QPainter& painter, const QWidget& control, const QString& text, quint64 state) const;

    // Makes a record for text when the present one does not serve it. control is
    // rendered twice with painting's styleOnly set to the given value; call it outside
    // the control's paint event.
    void Prepare(QWidget& control, const QString& text, quint64 state, bool& styleOnly);

    // Texts drawn from a record by every control (for tests).
    static int FastDraws();

private:
    struct Item {
        QPointF Origin;
        QPen Pen;
    };
    struct Key {
        QSize Size;
        qreal Ratio = 1;
        qint64 Palette = 0;
        QFont Font;
        bool Enabled = true;
        quint64 State = 0;
        bool operator==(const Key&) const = default;
    };

    static Key KeyOf(const QWidget& control, quint64 state);
    bool Serves(const Key& key, const QString& text) const;
    bool Record(QWidget& control, const QString& text, bool& styleOnly);
    bool Fits(const QString& text) const;
    qreal Advance(const QString& text) const;

    bool m_valid = false;
    bool m_failed = false; // the check failed for m_key
    Key m_key;
    QString m_template; // the recorded text
    qreal m_advance = 0; // the recorded text's width
    QRawFont m_font;
    std::vector<Item> m_items;
};

} // namespace yax::gui
