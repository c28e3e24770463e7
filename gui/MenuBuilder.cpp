// Building the main window's menus from the menu table.
#include "gui/MenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace yax::gui {

namespace {

void AddEntries(QMenu* menu, std::span<const MenuEntry> entries, QMap<int, QAction*>& actions)
{
    for (const MenuEntry& e : entries) {
        switch (e.Kind) {
        case MenuEntryKind::Separator:
            menu->addSeparator();
            break;
        case MenuEntryKind::Item: {
            QAction* action = menu->addAction(QtMenuText(e.Text));
            action->setData(e.Id);
            action->setObjectName(QString::number(e.Id));
            actions.insert(e.Id, action);
            break;
        }
        case MenuEntryKind::Cascade: {
            QMenu* sub = menu->addMenu(QtMenuText(e.Text));
            sub->setObjectName(QString::number(e.Id));
            AddEntries(sub, e.Items, actions);
            break;
        }
        }
    }
}

int LetterKey(char c)
{
    return Qt::Key_A + (c - (c >= 'a' ? 'a' : 'A'));
}

} // namespace

QString QtMenuText(const char* text)
{
    QString s = QString::fromUtf8(text);
    s.replace(QLatin1Char('&'), QLatin1String("&&"));
    s.replace(QLatin1Char('~'), QLatin1Char('&'));
    return s;
}

QKeySequence AcceleratorKeys(const Accelerator& accel)
{
    int mods = 0;
    if (accel.Modifiers & kAccelShift)
        mods |= Qt::SHIFT;
    if (accel.Modifiers & kAccelCtrl)
        mods |= Qt::CTRL;
    if (accel.Modifiers & kAccelAlt)
        mods |= Qt::ALT;

    int key = 0;
    switch (accel.Key) {
    case kAccelKeyInsert: key = Qt::Key_Insert; break;
    case kAccelKeyEnd: key = Qt::Key_End; break;
    case kAccelKeyF10: key = Qt::Key_F10; break;
    case '/': key = Qt::Key_Slash; break;
    case '#': key = Qt::Key_NumberSign; break;
    case '-': key = Qt::Key_Minus; break;
    case '+': key = Qt::Key_Plus; break;
    case '*': key = Qt::Key_Asterisk; break;
    default:
        if (accel.Key >= 'A' && accel.Key <= 'Z') {
            key = LetterKey(static_cast<char>(accel.Key));
            mods |= Qt::SHIFT;
        } else if (accel.Key >= 'a' && accel.Key <= 'z') {
            key = LetterKey(static_cast<char>(accel.Key));
        }
        break;
    }
    return key ? QKeySequence(key | mods) : QKeySequence();
}

QMap<int, QAction*> BuildMenuBar(QMenuBar* bar)
{
    QMap<int, QAction*> actions;
    for (const MenuPulldown& p : MenuBarTable()) {
        QMenu* menu = bar->addMenu(QtMenuText(p.Text));
        menu->setObjectName(QString::number(p.Id));
        AddEntries(menu, p.Items, actions);
    }
    return actions;
}

} // namespace yax::gui
