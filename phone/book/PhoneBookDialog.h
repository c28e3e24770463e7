// The phone book dialog apart from its window: the four books, the list lines in sorted
// order with their slots, and what each button does to the table. The window (Qt, or a
// test) shows Lines(), passes the selected slots to the buttons and selects what they
// return; the entry dialog runs through the binding layer (EditEntry).
#pragma once

#include "phone/book/PhoneBook.h"

#include <optional>
#include <string>
#include <vector>

namespace yax {

// Control ids of the phone book dialog 20030 and the entry dialog 20031.
constexpr int kPhoneBookDialog = 20030;
constexpr int kPhoneEntryDialog = 20031;
constexpr int kPhoneList = 20701;
constexpr int kPhoneDial = 20100;
constexpr int kPhoneDelete = 20101;
constexpr int kPhoneEdit = 20102;
constexpr int kPhoneNew = 20103;
constexpr int kPhoneClone = 20104;
constexpr int kPhoneBookDefault = 20105;   // 20105..20108: default book, books #1..#3
constexpr int kEntryLastCallText = 20907;

// The entry dialog over the slot's fields; true when it was confirmed.
bool EditEntry(PhoneEntry& entry);

class PhoneBookDialog {
public:
    struct Line {
        std::string Text;
        int Slot = 0;
    };

    PhoneBookDialog(PhoneBook& book, int today);

    PhoneBook& Book() { return m_book; }
    int CurrentBook() const { return m_current; }
    // "Phone book (default)", "Phone book (1st alternate)", ...
    std::string Title() const;
    // The lines of the current book, sorted by their text.
    const std::vector<Line>& Lines() const { return m_lines; }
    // The line index of a slot, -1 when it is not listed.
    int LineOf(int slot) const;

    // Default, Book#1..#3: shows book 0..3.
    void ShowBook(int book);
    // Each button takes the selected slots and returns the slot to select afterwards
    // (nothing: leave the selection). Errors are reported with their boxes.
    void Delete(const std::vector<int>& selected);
    std::optional<int> Edit(const std::vector<int>& selected);
    std::optional<int> Clone(const std::vector<int>& selected);
    std::optional<int> New();

private:
    void Fill();

    PhoneBook& m_book;
    int m_today;
    int m_current = 0;
    std::vector<Line> m_lines;
};

} // namespace yax
