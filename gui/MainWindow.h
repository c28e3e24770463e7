// The program's frame window: the menu bar and accelerator keys built from the menu
// table, and the main client area "AvioWindow" where the terminal is drawn. Every menu
// item and accelerator key reports its command number; closing the window reports the
// exit command, whose answer decides whether the program ends.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QSet>

#include <functional>

class QAction;
class QShortcut;

namespace yax::gui {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // available tells whether the program performs a command; items of the others stay
    // disabled.
    explicit MainWindow(std::function<bool(int)> available);

    // The main client area (the terminal's place).
    QWidget* Client() const { return m_client; }

    // The menu action of a command, nullptr when no menu item has it.
    QAction* Action(int id) const { return m_actions.value(id); }
    const QList<QShortcut*>& Shortcuts() const { return m_shortcuts; }

    void SetMenuItem(int id, bool enabled);
    bool MenuItemEnabled(int id) const;

signals:
    // A menu item, an accelerator key or the window's close button asked for a command.
    void CommandTriggered(int id);
    // F1 on an open menu: the help panel of its pull-down.
    void HelpPanelRequested(int panel);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddAccelerators();

    QWidget* m_client;
    QMap<int, QAction*> m_actions;
    // Asked again at every change: some commands become available after start-up (the
    // plug-in dialog once libraries are found).
    std::function<bool(int)> m_available;
    QList<QShortcut*> m_shortcuts;
};

} // namespace yax::gui
