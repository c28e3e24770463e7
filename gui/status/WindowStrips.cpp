// The strips around the terminal.
#include "gui/status/WindowStrips.h"

#include "app/Commands.h"
#include "app/Platform.h"
#include "gui/status/ChatField.h"
#include "gui/status/StatusLine.h"
#include "gui/status/Toolbar.h"
#include "options/Options.h"
#include "phone/timer/TimerText.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace yax::gui {

namespace {
WindowStrips* installed = nullptr;
}

WindowStrips::WindowStrips(QWidget* frame)
    : m_frame(frame)
    , m_toolbar(new Toolbar(frame))
    , m_status(new StatusLine(frame))
    , m_chat(new ChatField(frame))
{
}

WindowStrips::~WindowStrips()
{
    if (installed == this)
        installed = nullptr;
}

QWidget* WindowStrips::Wrap(QWidget* client)
{
    auto* box = new QWidget(m_frame);
    box->setObjectName(QStringLiteral("StripBox"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(client, 1);
    layout->addWidget(m_chat);
    layout->addWidget(m_status);
    m_status->SetFocusReturn(client);
    m_chat->SetFocusReturn(client);
    return box;
}

int WindowStrips::ApplyStripOptions()
{
    int change = 0;
    if (Opt.ToolbarVisible != m_lastToolbar || Opt.LargeToolbar != m_lastLarge) {
        const int before = m_toolbar->TakenHeight();
        m_toolbar->SetLarge(Opt.LargeToolbar != 0);
        m_toolbar->ShowStrip(Opt.ToolbarVisible != 0);
        change += m_toolbar->TakenHeight() - before;
        m_lastToolbar = Opt.ToolbarVisible;
        m_lastLarge = Opt.LargeToolbar;
    }
    if (Opt.StatusLine != m_lastStatus) {
        change += m_status->ShowStrip(Opt.StatusLine != 0);
        if (Opt.StatusLine)
            m_status->Update(true);
        m_lastStatus = Opt.StatusLine;
    }
    if (Opt.ChatField != m_lastChat) {
        change += m_chat->ShowChat(Opt.ChatField != 0);
        if (Opt.ScrollLockMode == 1)
            SetScrollLock(Opt.ChatField != 0);
        m_lastChat = Opt.ChatField;
    }
    // The frame keeps its top edge and grows by what the strips took, so the terminal
    // keeps its size.
    if (change != 0 && m_frame && !(m_frame->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        m_frame->resize(m_frame->width(), m_frame->height() + change);
    return change;
}

void InstallWindowStrips(WindowStrips* strips) { installed = strips; }
WindowStrips* TheWindowStrips() { return installed; }

void StatusUpdate(bool full)
{
    if (installed && installed->Status()->Shown())
        installed->Status()->Update(full);
    else
        StatusTimerText();  // the timer texts and the unit warning go on while it is hidden
}

void LedsUpdate(bool full, uint32_t alsoLit)
{
    if (installed && installed->Status()->Shown())
        installed->Status()->UpdateLeds(full, alsoLit);
}

bool StatusClockShown()
{
    // The whole line: where the clock has no room the timer button may show the time of
    // day instead.
    return installed && installed->Status()->Shown();
}

void ToolbarEnable(int command, bool enabled)
{
    if (installed)
        installed->Tools()->Enable(command, enabled);
}

int ApplyStripOptions() { return installed ? installed->ApplyStripOptions() : 0; }

void CommandChatField(int on)
{
    on = on ? 1 : 0;
    if (on != (Opt.ChatField ? 1 : 0)) {
        Opt.ChatField = on;
        ApplyWindowOptions();
        ApplyStripOptions();
        OptionsModified = true;
        return;
    }
    if (on && installed) {
        ChatField* chat = installed->Chat();
        QWidget* terminal = chat->FocusReturn();
        if (terminal && terminal->hasFocus())
            chat->Entry()->setFocus();
    }
}

} // namespace yax::gui
