// The terminal cell sizes offered by the notebook.
#pragma once

#include <QObject>

namespace yax::test {

class CellSizesTest : public QObject {
    Q_OBJECT
private slots:
    void sizesFollowTheFontsProportions_data();
    void sizesFollowTheFontsProportions();
    void sizesAreOrderedAndInRange();
    void terminalFontOffersTheUsualSizes();
    void cellFontFillsItsCell();
};

} // namespace yax::test
