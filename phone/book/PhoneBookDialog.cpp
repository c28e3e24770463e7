// The phone book dialog's logic and the entry dialog's bindings.
#include "phone/book/PhoneBookDialog.h"

#include "app/Dialogs.h"
#include "options/Options.h"
#include "options/binding/Bindings.h"
#include "options/binding/BoundDialogProc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace yax {

bool EditEntry(PhoneEntry& e)
{
    // The static "days ago" text and the "Call after" field are texts bound beside the
    // entry's own fields; the days are taken back as a number.
    char lastCall[24];
    char callAfter[4];
    const int today = TodayDayNumber();
    if (e.LastCall == 0)
        std::strcpy(lastCall, "*");
    else
        std::snprintf(lastCall, sizeof lastCall, "%ld", static_cast<long>(today) - e.LastCall);
    std::snprintf(callAfter, sizeof callAfter, "%d", std::clamp<int>(e.CallAfter, 0, 999));

    BindReset();
    BindRadio(0, &e.Action);
    BindRadio(1, &e.Book);
    BindRadio(2, &e.Zone);
    BindRadio(3, &e.Emulation);
    BindCheck(0, &e.QuickAccess);
    BindEntry(1, e.Name, sizeof e.Name);
    BindEntry(2, e.SerialParams, sizeof e.SerialParams);
    BindEntry(3, e.OptionFile, sizeof e.OptionFile);
    BindEntry(4, e.Number, sizeof e.Number);
    BindEntry(5, e.AutoLogin, sizeof e.AutoLogin);
    BindEntry(6, e.LogFile, sizeof e.LogFile);
    BindEntry(7, lastCall, sizeof lastCall);
    BindEntry(8, e.Memo, sizeof e.Memo);
    BindEntry(9, callAfter, sizeof callAfter);
    BindEntry(10, e.EntryPassword, sizeof e.EntryPassword);
    RunBoundDialog(kPhoneEntryDialog);
    const bool confirmed = Confirmed;
    BindReset();
    if (confirmed) {
        e.CallAfter = static_cast<int16_t>(std::clamp(std::atoi(callAfter), 0, 999));
        // Out-of-range radio values of an old file become the first choice.
        if (e.Book < 0 || e.Book > 3)
            e.Book = 0;
    }
    return confirmed;
}

PhoneBookDialog::PhoneBookDialog(PhoneBook& book, int today) : m_book(book), m_today(today)
{
    Fill();
}

std::string PhoneBookDialog::Title() const
{
    static const char* const kBooks[] = {"(default)", "(1st alternate)", "(2nd alternate)", "(3rd alternate)"};
    return std::string("Phone book ") + kBooks[m_current];
}

void PhoneBookDialog::Fill()
{
    m_lines.clear();
    for (int i = 0; i < kPhoneSlots; ++i) {
        const PhoneEntry& e = m_book[static_cast<std::size_t>(i)];
        if (!SlotFree(e) && e.Book == m_current)
            m_lines.push_back({PhoneListLine(e, m_today), i});
    }
    std::stable_sort(m_lines.begin(), m_lines.end(), [](const Line& a, const Line& b) { return a.Text < b.Text; });
}

int PhoneBookDialog::LineOf(int slot) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].Slot == slot)
            return static_cast<int>(i);
    return -1;
}

void PhoneBookDialog::ShowBook(int book)
{
    m_current = std::clamp(book, 0, kPhoneBooks - 1);
    Fill();
}

void PhoneBookDialog::Delete(const std::vector<int>& selected)
{
    if (selected.empty())
        return;
    if (Opt.ConfirmDelete && !AskYesNo("Delete Entry", "Are you sure?"))
        return;
    for (int slot : selected)
        if (slot >= 0 && slot < kPhoneSlots)
            std::memset(&m_book[static_cast<std::size_t>(slot)], 0, sizeof(PhoneEntry));
    Fill();
}

std::optional<int> PhoneBookDialog::Edit(const std::vector<int>& selected)
{
    if (selected.size() != 1) {
        MsgError("Wrong number of items selected");
        return std::nullopt;
    }
    const int slot = selected.front();
    EditEntry(m_book[static_cast<std::size_t>(slot)]);
    Fill();
    return slot;
}

std::optional<int> PhoneBookDialog::Clone(const std::vector<int>& selected)
{
    if (selected.size() != 1) {
        MsgError("Wrong number of items selected");
        return std::nullopt;
    }
    const int slot = FirstFreeSlot(m_book);
    if (slot < 0) {
        MsgError("Sorry, phone book full");
        return std::nullopt;
    }
    PhoneEntry& copy = m_book[static_cast<std::size_t>(slot)];
    copy = m_book[static_cast<std::size_t>(selected.front())];
    if (!EditEntry(copy))
        std::memset(&copy, 0, sizeof copy);
    Fill();
    return SlotFree(copy) ? selected.front() : slot;
}

std::optional<int> PhoneBookDialog::New()
{
    const int slot = FirstFreeSlot(m_book);
    if (slot < 0) {
        MsgError("Sorry, phone book full");
        return std::nullopt;
    }
    PhoneEntry& e = m_book[static_cast<std::size_t>(slot)];
    e = PhoneEntry{};
    e.Book = m_current;
    if (!EditEntry(e))
        e = PhoneEntry{};
    Fill();
    return SlotFree(e) ? std::nullopt : std::optional<int>(slot);
}

} // namespace yax
