// A run of the notebook: OK and Cancel, pages built when first shown, the password
// check, the high-speed warning, help, the modal entry points and the screenshots.
#pragma once

#include "tests/support/ScriptedDesktop.h"

#include <QObject>

#include <memory>

namespace yax::test {

class NotebookRunTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void okWithoutChangesKeepsEveryByte_data();
    void okWithoutChangesKeepsEveryByte();
    void anyBitRateIsTypedOnTheSerialPage();
    void portChosenSwitchesTheLineAtOk();
    void cancelDiscardsEveryPage_data();
    void cancelDiscardsEveryPage();
    void pagesAreBuiltWhenFirstShown();
    void passwordGuardsSafetyAndMacros_data();
    void passwordGuardsSafetyAndMacros();
    void highSpeedWarning_data();
    void highSpeedWarning();
    void helpShowsThePanelOfThePageOnTop();
    void userClicksAndKeys();
    void modalRunEndsWithOkOrCancel();
    void boundDialogRunsThroughTheHost();
    void screenshotsOfEveryPage();

private:
    std::unique_ptr<ScriptedDesktop> m_desktop;
};

} // namespace yax::test
