// Painting the cell screen: bytes from the host become cells in the sixteen colours of
// the attribute byte and the configured colours, only changed rows are repainted, the
// cursor takes its two shapes, the cell size follows the options, code pages other than
// 437 show their own characters, lines and blocks join across cells, and a reference
// ANSI screen looks as stored.
#pragma once

#include <QObject>

namespace yax::test {

class PaintTest : public QObject {
    Q_OBJECT
private slots:
    void colorsOfTheAttributeByte();
    void configuredColors();
    void onlyChangedRowsAreRepainted();
    void cursorShapes();
    void cellSizeFollowsTheOptions();
    void codePages();
    void linesJoinAcrossCells();
    void blocksAndShades();
    void referenceScreen();
};

} // namespace yax::test
