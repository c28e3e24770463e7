// The frame window with its menu bar, accelerators and client area.
#include "gui/MainWindow.h"

#include "gui/MenuBuilder.h"
#include "gui/ProgramIcon.h"
#include "gui/terminal/TerminalView.h"
#include "resources/MenuTable.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace yax::gui {

namespace {
constexpr int kExitCommand = 8198;
constexpr int kHelpOverviewCommand = 8121;
}

MainWindow::MainWindow(std::function<bool(int)> available)
    : m_client(new TerminalView(this)), m_available(std::move(available))
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowIcon(ProgramIcon());
    setCentralWidget(m_client);

    m_actions = BuildMenuBar(menuBar());
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        int id = it.key();
        connect(it.value(), &QAction::triggered, this, [this, id] { emit CommandTriggered(id); });
        if (!m_available(id))
            it.value()->setEnabled(false);
    }
    // F1 on an open menu shows the help panel of its pull-down.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        menu->installEventFilter(this);

    AddAccelerators();
}

void MainWindow::AddAccelerators()
{
    for (const Accelerator& accel : AcceleratorTable()) {
        auto* shortcut = new QShortcut(AcceleratorKeys(accel), this);
        shortcut->setContext(Qt::WindowShortcut);
        int id = accel.Cmd;
        // An accelerator runs its command like the menu item would, but only while that
        // item is enabled (or the command has no item).
        connect(shortcut, &QShortcut::activated, this, [this, id] {
            QAction* action = m_actions.value(id);
            if (action && !action->isEnabled())
                return;
            emit CommandTriggered(id);
        });
        m_shortcuts.append(shortcut);
    }
    // F1 is the desktop's help key: the extended help of the active window. The terminal
    // holds it back from here when it is a VT102 PF key.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [this] { emit CommandTriggered(kHelpOverviewCommand); });
    m_shortcuts.append(help);
}

void MainWindow::SetMenuItem(int id, bool enabled)
{
    if (QAction* action = m_actions.value(id))
        action->setEnabled(enabled && m_available(id));
}

bool MainWindow::MenuItemEnabled(int id) const
{
    QAction* action = m_actions.value(id);
    return action && action->isEnabled();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The exit command asks its questions and ends the program itself.
    event->ignore();
    emit CommandTriggered(kExitCommand);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        auto* menu = qobject_cast<QMenu*>(watched);
        QAction* active = menu ? menu->activeAction() : nullptr;
        int panel = active ? MenuOf(active->data().toInt()) : 0;
        if (panel) {
            emit HelpPanelRequested(panel);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace yax::gui
