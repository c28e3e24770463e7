// The status line: its texts for each option, the LED images for each bit, freeze and
// Doorway state, the text cache, controls hidden at narrow widths, its clicks, and what
// a change repaints.
#pragma once

#include "gui/status/StatusLine.h"
#include "tests/support/ScriptedDesktop.h"

#include <QObject>

#include <memory>

namespace yax::test {

class StatusLineTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lineSettingsText_data();
    void lineSettingsText();
    void protocolAndEmulationTexts();
    void controlsShowTheirTexts();
    void timerButtonFollowsTheDisplayMode_data();
    void timerButtonFollowsTheDisplayMode();
    void logButtonFollowsTheLogState();
    void textsAreSetOnlyWhenChanged();

    void ledImagesAreSixDistinctPictures();
    void ledImageChoice();
    void ledsShowTheStatusWord_data();
    void ledsShowTheStatusWord();
    void ledsCompareOnlyTheirOwnBits();
    void hostFreezeKeepsTheFirstTwoLedsInVt102();
    void statusWordMinusOneHidesTheLeds();

    void narrowingHidesControlsFromTheRight();
    void theClockShowsInAnEightyColumnWindow();
    void clicksRunTheirCommands();

    void aChangeRepaintsItsControlAlone_data();
    void aChangeRepaintsItsControlAlone();
    void controlsLookLikePlainOnes();
    void tickingTextsLookLikePlainOnes();

private:
    QString Led(int i) const;
    QStringList VisibleControls() const;

    std::unique_ptr<ScriptedDesktop> m_desktop;
    std::unique_ptr<gui::StatusLine> m_line;
};

} // namespace yax::test
