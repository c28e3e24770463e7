// The quick-access items of the Modem menu: "Call " and an entry's name, its "~" giving
// the item its mnemonic.
#include "gui/phone/PhoneDialogs.h"

#include "gui/MainWindow.h"
#include "gui/MenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace yax::gui {

namespace {
constexpr int kFirstQuickId = 8200;
}

void SetQuickAccessItems(MainWindow& window, const std::vector<std::pair<int, std::string>>& items)
{
    QMenu* modem = window.menuBar()->findChild<QMenu*>(QStringLiteral("7060"));
    if (!modem)
        return;
    for (QAction* action : modem->actions()) {
        bool numbered = false;
        const int id = action->objectName().toInt(&numbered);
        if (numbered && id >= kFirstQuickId && id < kFirstQuickId + 300) {
            modem->removeAction(action);
            action->deleteLater();
        }
    }
    if (items.empty())
        return;
    QAction* separator = modem->addSeparator();
    separator->setObjectName(QString::number(kFirstQuickId));
    for (const auto& [id, text] : items) {
        QAction* action = modem->addAction(QtMenuText(text.c_str()));
        action->setObjectName(QString::number(id));
        action->setData(id);
        const int cmd = id;
        QObject::connect(action, &QAction::triggered, &window, [&window, cmd] { emit window.CommandTriggered(cmd); });
    }
}

} // namespace yax::gui
