// The strips in a frame window: applying the window options with one resize of the
// frame, the chat field command and the Scroll Lock coupling, the operations on the
// installed strips, and the ASCII upload's window.
#pragma once

#include "gui/status/WindowStrips.h"
#include "tests/support/ScriptedDesktop.h"

#include <QMainWindow>
#include <QObject>

#include <memory>

namespace yax::test {

class StripsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void applyingOptionsResizesTheFrameOnce();
    void terminalKeepsItsSize();
    void chatCommandShowsHidesAndFocuses();
    void scrollLockFollowsTheChatFieldInModeOne();
    void operationsReachTheInstalledStrips();
    void timerGoesOnWhileTheStatusLineIsHidden();
    void uploadWindowShowsTheUploadAndCancels();
    void screenshotOfTheStrips();

private:
    int FrameHeight() const { return m_window->height(); }

    std::unique_ptr<ScriptedDesktop> m_desktop;
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<gui::WindowStrips> m_strips;
    QWidget* m_client = nullptr;
};

} // namespace yax::test
