// The Modem menu's commands as the dispatcher runs them: the phone book dialog, dial,
// XDial, redial, hang-up, initialise, "Call Next" and the quick-access items; and the
// quick-access part of the Modem menu.
#pragma once

#include "phone/book/PhoneBook.h"

#include <optional>
#include <string>

namespace yax {

void CommandPhoneBook();                                   // 8140
void CommandDial();                                        // 8141
void CommandXDial(const std::optional<std::string>& ptr);  // 8142
void CommandRedial();                                      // 8148
void CommandHangup();                                      // 8149
void CommandModemInit();                                   // 8152
void CommandCallNext();                                    // 8089
void CommandQuickEntry(const std::optional<std::string>& ptr);  // 8200, ptr = the item's id

// Rebuilds the quick-access items of the Modem menu from the table.
void QuickAccessMenu(const PhoneBook& book);
// At start-up: the items from the file, without a box when there is no phone book yet.
void BuildQuickAccessMenu();

} // namespace yax
