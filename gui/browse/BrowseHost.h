// The browse window's place in the program: it makes the browse thread's surface when
// the window is started, and on the main thread it creates, shows, activates and
// closes the window as the thread asks, hands it each page the thread drew, puts copied
// text on the clipboard, and keeps the window's position in the user profile
// ("Yaxlink " / "BrowsePos"; not saved while the window is minimised). The window opens
// where it was left, or 10 pixels right of and below the main window.
#pragma once

#include "capture/browse/BrowseView.h"
#include "gui/browse/BrowseWindow.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <string>
#include <vector>

namespace yax::gui {

constexpr const char* kBrowsePosKey = "BrowsePos";

class BrowseHost : public QObject {
    Q_OBJECT
public:
    // main: the program's main window (the first placement is beside it; may be null).
    explicit BrowseHost(QWidget* main);
    ~BrowseHost() override;

    // Ends a running browse thread and closes its window (at program end).
    void Shutdown();

    BrowseWindow* Window() const { return m_window; }
    // Rows drawn by the thread for the last page (how much a move had to draw).
    int RowsDrawnLast() const { return m_rowsDrawn; }
    // The characters of the page shown last, line by line.
    const std::vector<std::string>& PageText() const { return m_pageText; }

    // What the thread asks for, queued to the main thread.
    void OpenWindow(int session, int cols, int rows);
    void ShowPage(int session, const QImage& image, const BrowsePage& page, int rowsDrawn);
    void ActivateWindow(int session);
    void CopyText(const std::string& text, bool append);
    void ShowFound(int session, FindOutcome outcome);
    void CloseWindow(int session);

signals:
    void WindowOpened();
    void WindowClosed();

private:
    void SavePosition();
    void DestroyWindow();

    QPointer<QWidget> m_main;
    QPointer<BrowseWindow> m_window;
    int m_session = 0;
    int m_windowSession = -1;
    int m_rowsDrawn = 0;
    std::vector<std::string> m_pageText;
};

} // namespace yax::gui
