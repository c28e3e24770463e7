// The toolbar: its table, its images, the layout in both sizes, enabled states that
// follow the menu, the start/stop pairs, the title-bar hint and its commands.
#pragma once

#include "gui/status/Toolbar.h"
#include "tests/support/ScriptedDesktop.h"

#include <QObject>

#include <memory>

namespace yax::test {

class ToolbarTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tableHasItsButtonsAndGaps();
    void everyButtonHasItsOwnImageInBothSizes();
    void layout_data();
    void layout();
    void enabledStatesFollowTheMenu();
    void disabledPairMemberIsDrawnPressed();
    void hintTexts();
    void buttonsHaveTooltips();
    void rightButtonShowsTheHintInTheTitle();
    void clicksRunTheirCommands();

private:
    std::unique_ptr<ScriptedDesktop> m_desktop;
    std::unique_ptr<QWidget> m_frame;
    gui::Toolbar* m_bar = nullptr;
};

} // namespace yax::test
