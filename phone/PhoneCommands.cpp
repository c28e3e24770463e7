// The Modem menu's commands.
#include "phone/PhoneCommands.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "options/Options.h"
#include "options/binding/BoundDialogProc.h"
#include "phone/book/PhoneBookDialog.h"
#include "phone/dial/Dialing.h"
#include "resources/StringIds.h"
#include "serial/modem/ModemControl.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace yax {

namespace {
// The quick-access items as the menu shows them now.
std::vector<QuickAccessItem> menuItems;
} // namespace

// The items are kept in menuItems so that CommandQuickEntry can map a clicked id, counted from
// 8201, back to its menu text.
void QuickAccessMenu(const PhoneBook& book)
{
    menuItems = QuickAccessItems(book);
    std::vector<std::pair<int, std::string>> items;
    for (const QuickAccessItem& item : menuItems)
        items.emplace_back(item.Id, item.Text);
    TheDesktop().SetQuickAccessItems(items);
}

void BuildQuickAccessMenu()
{
    auto book = std::make_unique<PhoneBook>();
    // Without a phone book file the book is only zeroed, so PhoneBookLoad does not show its "not
    // found" box at start-up.
    if (::access(PhoneBookPath().c_str(), F_OK) == 0)
        PhoneBookLoad(*book);
    else
        std::memset(book.get(), 0, sizeof(PhoneBook));
    QuickAccessMenu(*book);
}

void CommandPhoneBook()
{
    // A nothrow allocation lets a failure show a message rather than throw.
    std::unique_ptr<PhoneBook> book(new (std::nothrow) PhoneBook);
    if (!book) {
        MsgError("No memory (3)");
        return;
    }
    PhoneBookLoad(*book);
    PhoneBookDialog dialog(*book, TodayDayNumber());
    std::vector<int> dialSlots;
    const int result = TheDesktop().RunPhoneBook(dialog, dialSlots);
    // Only OK and Dial keep the edits: they remove DIALQUE and save the book. Dialing runs before
    // the save.
    const bool keep = result == kDidOk || result == kPhoneDial;
    if (keep)
        ::unlink("DIALQUE");
    if (result == kPhoneDial)
        DialEntries(*book, dialSlots);
    // The menu shows the dialog's changes even after Cancel, until the next rebuild.
    QuickAccessMenu(*book);
    if (keep)
        PhoneBookSave(*book);
}

void CommandDial() { DialAsk(); }

void CommandXDial(const std::optional<std::string>& ptr)
{
    if (ptr)
        XDial(&*ptr);
    else
        XDial(nullptr);
}

void CommandRedial() { Redial(); }

void CommandHangup()
{
    if (Opt.ConfirmHangup && !AskYesNo(LoadMsg(kMsgTitleHangup), "Are you sure?"))
        return;
    HangupCall();
}

void CommandModemInit() { ModemInitialize(); }

void CommandCallNext() { CallNext(); }

void CommandQuickEntry(const std::optional<std::string>& ptr)
{
    if (!ptr)
        return;
    // The book is loaded again from the file and the slot is found by menu text, so the dial uses
    // the saved entry. An id that no item has does nothing.
    const int id = std::atoi(ptr->c_str());
    std::string text;
    for (const QuickAccessItem& item : menuItems)
        if (item.Id == id)
            text = item.Text;
    if (text.empty())
        return;
    auto book = std::make_unique<PhoneBook>();
    PhoneBookLoad(*book);
    const int slot = QuickAccessSlot(*book, text);
    if (slot >= 0)
        DialEntries(*book, {slot});
}

} // namespace yax
