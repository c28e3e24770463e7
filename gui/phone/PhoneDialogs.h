// The Qt side of the phone book: the phone book window over the dialog logic of the
// core, the entry dialog built for the binding layer, and the quick-access items of the
// Modem menu. Every control carries its control number as objectName.
#pragma once

#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace yax {
class PhoneBookDialog;
}

namespace yax::gui {

class MainWindow;
class QtBoundDialogHost;

// The entry dialog 20031 for the bound-dialog host.
QWidget* BuildPhoneEntryDialog();
void RegisterPhoneDialogs(QtBoundDialogHost& host);

// Runs the phone book dialog 20030 modally over owner: 1 OK (also the close box),
// 2 Cancel, 20100 Dial with the selected slots in dialSlots.
int RunPhoneBookWindow(QWidget* owner, PhoneBookDialog& dialog, std::vector<int>& dialSlots);

// Replaces the quick-access items of the Modem menu (7060): a separator, then the items.
void SetQuickAccessItems(MainWindow& window, const std::vector<std::pair<int, std::string>>& items);

} // namespace yax::gui
