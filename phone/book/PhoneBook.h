// The phone book: 256 entries shared by the default book and books #1 to #3, read from
// and written to the file PHONEBK in the program's home (a 9-byte signature, then the
// used entries, 496 bytes each). The file holds entry passwords, so it is written for
// its owner only, through a temporary file and a rename, so that a failed save never
// leaves a half-written book behind.
#pragma once

#include "phone/book/PhoneEntry.h"

#include <array>
#include <string>
#include <vector>

namespace yax {

constexpr int kPhoneSlots = 256;
constexpr int kPhoneBooks = 4;
constexpr char kPhoneSignature[9] = {'B', 'O', 'O', 'K', '0', '.', '9', '8', 0x1A};

using PhoneBook = std::array<PhoneEntry, kPhoneSlots>;

// ProgramDir + "/PHONEBK".
std::string PhoneBookPath();

// The entry is a free slot.
inline bool SlotFree(const PhoneEntry& e) { return e.Name[0] == 0; }
// A field's text, bounded by the field even when the file left no terminator.
template <std::size_t N>
std::string FieldText(const char (&field)[N])
{
    std::size_t n = 0;
    while (n < N && field[n])
        ++n;
    return std::string(field, n);
}
// Copies text into a field, cut to the field's size, zero-filled.
template <std::size_t N>
void SetField(char (&field)[N], const std::string& text)
{
    std::size_t i = 0;
    for (; i < text.size() && i + 1 < N; ++i)
        field[i] = text[i];
    for (; i < N; ++i)
        field[i] = 0;
}

// The name without its "~" characters.
std::string EntryDisplayName(const std::string& name);
std::string EntryDisplayName(const PhoneEntry& e);

// Reads the file into book (zero-filled first). Returns the number of whole records
// read; reports a missing file ("Phone book not found") and a wrong signature ("Old or
// corrupt phone book") with an error box.
int PhoneBookLoad(PhoneBook& book, const std::string& path);
int PhoneBookLoad(PhoneBook& book);

// Sorts used slots by display name (free slots last). Equally named quick-access
// entries that differ otherwise lose their quick access, with an information box.
void PhoneBookSort(PhoneBook& book);

// Sorts, then writes the signature and every used slot. 0 on success; on failure the
// error box "Can't write phone book" names the file and the system's reason, and the
// old file stays as it was.
int PhoneBookSave(PhoneBook& book, const std::string& path);
int PhoneBookSave(PhoneBook& book);

// The first free slot, -1 when the book is full.
int FirstFreeSlot(const PhoneBook& book);

// Today's day number (seconds since 1970 / 86400, the local clock).
int TodayDayNumber();
// The line of the phone book list: the display name, with " [CALL DUE]" when the entry
// is due again on day `today`.
std::string PhoneListLine(const PhoneEntry& e, int today);

// The quick-access items of the Modem menu, in slot order: the menu text ("Call "
// with the name and its "~") and the slot. Item k (0-based) has the id 8201 + k.
struct QuickAccessItem {
    int Id = 0;
    std::string Text;
    int Slot = 0;
};
std::vector<QuickAccessItem> QuickAccessItems(const PhoneBook& book);
// The slot of the first quick-access entry whose name is the menu text minus "Call ";
// -1 when none.
int QuickAccessSlot(const PhoneBook& book, const std::string& menuText);

// Marks every entry whose display name agrees with name in its first six characters
// (all of name when shorter) as called on day today. Returns the password of the last
// match (empty when none) and whether anything matched.
struct MarkResult {
    bool Matched = false;
    std::string Password;
};
MarkResult MarkCalled(PhoneBook& book, const std::string& name, int today);

} // namespace yax
