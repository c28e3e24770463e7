// Loading, sorting and saving the phone book, and the views of it that the menu and
// the dialog show.
#include "phone/book/PhoneBook.h"

#include "app/Dialogs.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace yax {

namespace {

// Builds a second line, "\n<path>: <system error text>", for message boxes.
std::string Reason(const std::string& path, int error)
{
    return "\n" + path + ": " + std::strerror(error);
}

// Reads up to n bytes, retrying short reads of a slow file system; -1 on error.
ssize_t ReadFully(int fd, void* buf, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        ssize_t got = ::read(fd, static_cast<char*>(buf) + done, n - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        // End of file ends the loop, so a count below n tells the caller the file ended inside a
        // record.
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

bool WriteFully(int fd, const void* buf, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        ssize_t put = ::write(fd, static_cast<const char*>(buf) + done, n - done);
        if (put < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin.
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool SameName(const PhoneEntry& a, const PhoneEntry& b)
{
    // Compares the raw Name field, '~' included, whereas sorting compares display names.
    return std::strncmp(a.Name, b.Name, sizeof a.Name) == 0;
}

} // namespace

std::string PhoneBookPath()
{
    return Startup.ProgramDir + "/PHONEBK";
}

std::string EntryDisplayName(const std::string& name)
{
    // Drops every '~': "~Ann~e" shows as "Anne".
    std::string out;
    for (char c : name)
        if (c != '~')
            out += c;
    return out;
}

std::string EntryDisplayName(const PhoneEntry& e)
{
    return EntryDisplayName(FieldText(e.Name));
}

int PhoneBookLoad(PhoneBook& book, const std::string& path)
{
    // The whole table is zeroed first, so slots after the last record read stay zeroed. A missing
    // file or a bad signature shows a message and returns 0; otherwise the result is the number of
    // records read.
    std::memset(book.data(), 0, sizeof(PhoneBook));
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        MsgError("Phone book not found" + (errno == ENOENT ? std::string() : Reason(path, errno)));
        return 0;
    }
    char signature[sizeof kPhoneSignature];
    if (ReadFully(fd, signature, sizeof signature) != sizeof signature
        || std::memcmp(signature, kPhoneSignature, sizeof signature) != 0) {
        ::close(fd);
        MsgError("Old or corrupt phone book");
        return 0;
    }
    int n = 0;
    // At most kPhoneSlots records are read; a trailing partial record is dropped.
    while (n < kPhoneSlots) {
        PhoneEntry e;
        if (ReadFully(fd, &e, sizeof e) != static_cast<ssize_t>(sizeof e))
            break;
        // Every text ends within its field, as the format has it; a damaged record must
        // not make a reader run into the next field or past the table.
        for (char* last : {&e.Name[sizeof e.Name - 1], &e.Number[sizeof e.Number - 1],
                           &e.SerialParams[sizeof e.SerialParams - 1], &e.OptionFile[sizeof e.OptionFile - 1],
                           &e.LogFile[sizeof e.LogFile - 1], &e.AutoLogin[sizeof e.AutoLogin - 1],
                           &e.Memo[sizeof e.Memo - 1], &e.EntryPassword[sizeof e.EntryPassword - 1]})
            *last = 0;
        book[static_cast<std::size_t>(n++)] = e;
    }
    ::close(fd);
    return n;
}

int PhoneBookLoad(PhoneBook& book)
{
    return PhoneBookLoad(book, PhoneBookPath());
}

void PhoneBookSort(PhoneBook& book)
{
    std::sort(book.begin(), book.end(), [](const PhoneEntry& a, const PhoneEntry& b) {
        // Used slots sort before free ones, then by display name; two free slots compare equal.
        if (SlotFree(a) || SlotFree(b))
            return !SlotFree(a) && SlotFree(b);
        return EntryDisplayName(a) < EntryDisplayName(b);
    });
    // Equal names end up side by side; two quick-access items of one name could not be
    // told apart in the menu.
    bool disabled = false;
    // Entries with the same display name are adjacent after sorting, so the inner loop stops at
    // the first different one. Quick access is cleared on both entries only when their raw names
    // match, both have it, and the records differ somewhere; byte-identical records keep it.
    for (std::size_t i = 0; i < book.size() && !SlotFree(book[i]); ++i) {
        for (std::size_t j = i + 1; j < book.size() && !SlotFree(book[j]); ++j) {
            if (EntryDisplayName(book[i]) != EntryDisplayName(book[j]))
                break;
            if (SameName(book[i], book[j]) && book[i].QuickAccess && book[j].QuickAccess
                && std::memcmp(&book[i], &book[j], sizeof(PhoneEntry)) != 0) {
                book[i].QuickAccess = 0;
                book[j].QuickAccess = 0;
                disabled = true;
            }
        }
    }
    if (disabled)
        MsgInfo("Quick access for equally named entries disabled!");
}

int PhoneBookSave(PhoneBook& book, const std::string& path)
{
    // Sorting changes the caller's table. Writing goes to a temporary file beside the target,
    // which is renamed over it only after fsync and close succeed, so a failed write leaves the
    // old file. Only used slots are written. The result is 0 on success and 1 after an error
    // message.
    PhoneBookSort(book);
    std::string temp = path + ".XXXXXX";
    // mkstemp creates the file for its owner only, as entry passwords need.
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        MsgError("Can't write phone book" + Reason(path, errno));
        return 1;
    }
    bool ok = WriteFully(fd, kPhoneSignature, sizeof kPhoneSignature);
    for (const PhoneEntry& e : book)
        if (ok && !SlotFree(e))
            ok = WriteFully(fd, &e, sizeof e);
    int error = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        // The errno of the failing step is kept; EIO stands in when that errno was 0, as after a
        // failed zero-byte write.
        MsgError("Can't write phone book" + Reason(path, error ? error : EIO));
        return 1;
    }
    return 0;
}

int PhoneBookSave(PhoneBook& book)
{
    return PhoneBookSave(book, PhoneBookPath());
}

int FirstFreeSlot(const PhoneBook& book)
{
    for (int i = 0; i < kPhoneSlots; ++i)
        if (SlotFree(book[static_cast<std::size_t>(i)]))
            return i;
    // -1 when every slot is used.
    return -1;
}

int TodayDayNumber()
{
    // The local clock, as the stored days were counted.
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // Adding the UTC offset before dividing by 86400 makes the day change at local midnight. At
    // UTC+2, 23:30 UTC already counts as the next day.
    return static_cast<int>((t + local.tm_gmtoff) / 86400);
}

std::string PhoneListLine(const PhoneEntry& e, int today)
{
    std::string line = EntryDisplayName(e);
    // Example: CallAfter 7, LastCall 100, today 107 is due. The subtraction is done in long long
    // so that it cannot overflow int.
    if (e.CallAfter > 0 && static_cast<long long>(today) - e.LastCall >= e.CallAfter)
        line += " [CALL DUE]";
    return line;
}

std::vector<QuickAccessItem> QuickAccessItems(const PhoneBook& book)
{
    std::vector<QuickAccessItem> items;
    for (int i = 0; i < kPhoneSlots; ++i) {
        const PhoneEntry& e = book[static_cast<std::size_t>(i)];
        if (SlotFree(e) || !e.QuickAccess)
            continue;
        // Ids run from 8201 in slot order over the listed entries only, and each item keeps its
        // slot.
        const int id = 8201 + static_cast<int>(items.size());
        items.push_back({id, LoadMsg(kMsgCallPrefix) + FieldText(e.Name), i});
    }
    return items;
}

int QuickAccessSlot(const PhoneBook& book, const std::string& menuText)
{
    const std::string prefix = LoadMsg(kMsgCallPrefix);
    // The text must start with the call prefix; the remainder must equal the raw name of a
    // quick-access entry, and the first such slot is returned.
    if (menuText.compare(0, prefix.size(), prefix) != 0)
        return -1;
    const std::string name = menuText.substr(prefix.size());
    for (int i = 0; i < kPhoneSlots; ++i) {
        const PhoneEntry& e = book[static_cast<std::size_t>(i)];
        if (!SlotFree(e) && e.QuickAccess && FieldText(e.Name) == name)
            return i;
    }
    return -1;
}

MarkResult MarkCalled(PhoneBook& book, const std::string& name, int today)
{
    MarkResult result;
    if (name.empty())
        return result;
    // Only the first six characters of the name are compared with the start of each display name,
    // so "Bulletin" matches "Bullet Board". Every match gets today as LastCall, and the returned
    // password is that of the last match. An empty name matches nothing.
    const std::size_t n = std::min<std::size_t>(name.size(), 6);
    for (PhoneEntry& e : book) {
        if (SlotFree(e))
            continue;
        const std::string shown = EntryDisplayName(e);
        if (shown.size() < n || shown.compare(0, n, name, 0, n) != 0)
            continue;
        e.LastCall = today;
        result.Matched = true;
        result.Password = FieldText(e.EntryPassword);
    }
    return result;
}

} // namespace yax
