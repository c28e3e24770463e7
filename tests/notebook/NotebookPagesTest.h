// The notebook's pages and their controls.
#pragma once

#include "tests/support/ScriptedDesktop.h"

#include <QObject>

#include <memory>

namespace yax::test {

// A Qt Test object: each private slot is a test function, init and cleanup run around every one of
// them, and each slot ending in _data supplies the rows for the slot of the same name without it.
class NotebookPagesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pagesHoldExactlyTheirControls();
    void controlsHaveTheirKinds();
    void pageDetails();
    void tabsInOrderWithTheirTitles();
    // checkBoxRoundTrip runs once per row that this slot adds with QTest::addRow or newRow.
    void checkBoxRoundTrip_data();
    void checkBoxRoundTrip();
    void radioRoundTrip_data();
    void radioRoundTrip();
    void entryRoundTrip_data();
    void entryRoundTrip();
    void entriesTakeNoMoreThanTheirField();
    void textsKeepEveryByte();
    void listRoundTrip_data();
    void listRoundTrip();
    void colourWithoutAListLineIsKept();
    void fontListOffersTheRenderableSizes();
    void oneSizeForEveryPageNothingClipped();
    void fontSizeNotListedIsKept();

private:
    // Owned through unique_ptr so the desktop can be created and destroyed as a whole object
    // between test functions.
    std::unique_ptr<ScriptedDesktop> m_desktop;
};

} // namespace yax::test
