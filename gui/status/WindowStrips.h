// The three strips around the terminal in the main window: the toolbar on top, the
// chat field and the status line below. They are created hidden; ApplyStripOptions
// shows, hides and sizes them by the window options, adding up their height changes so
// that the frame grows or shrinks once and the terminal keeps its size. The program
// has one set, installed for the operations below.
#pragma once

#include <cstdint>

#include "gui/status/ChatField.h"
#include "gui/status/StatusLine.h"
#include "gui/status/Toolbar.h"

#include <QPointer>

#include <functional>

class QAction;
class QWidget;

namespace yax::gui {

class WindowStrips {
public:
    // frame: the main window, which grows and shrinks with the strips.
    explicit WindowStrips(QWidget* frame);
    ~WindowStrips();
    WindowStrips(const WindowStrips&) = delete;
    WindowStrips& operator=(const WindowStrips&) = delete;

    // Puts the client between the strips: returns the widget that takes the client's
    // place (the frame's central widget).
    QWidget* Wrap(QWidget* client);

    Toolbar* Tools() const { return m_toolbar; }
    StatusLine* Status() const { return m_status; }
    ChatField* Chat() const { return m_chat; }

    // The toolbar, status line and chat field steps of applying the window options,
    // each only when its option changed since it was last applied, then one resize of
    // the frame by the summed height change. Returns that change.
    int ApplyStripOptions();

private:
    QPointer<QWidget> m_frame;
    QPointer<Toolbar> m_toolbar;
    QPointer<StatusLine> m_status;
    QPointer<ChatField> m_chat;
    int m_lastToolbar = -1, m_lastLarge = -1, m_lastStatus = -1, m_lastChat = -1;
};

// The installed strips (nullptr: none); the operations below do nothing without them.
void InstallWindowStrips(WindowStrips* strips);
WindowStrips* TheWindowStrips();

// StatusUpdate and LedsUpdate.
void StatusUpdate(bool full);
void LedsUpdate(bool full, uint32_t alsoLit = 0);
// Whether the status line, with its clock, is shown.
bool StatusClockShown();
// ToolbarEnable: the toolbar button of the command.
void ToolbarEnable(int command, bool enabled);
// The window options' strips: ApplyStripOptions of the installed strips (0 without).
int ApplyStripOptions();
// Command 8150: the chat field on (1) or off (0); when it is on already, 1 moves the
// focus from the terminal to its entry.
void CommandChatField(int on);

} // namespace yax::gui
