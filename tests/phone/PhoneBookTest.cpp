// The phone book file: loading (missing, short, wrong signature, over-long), saving
// (sorted, owner-only, atomic), the quick-access items and the call-due marks.
#include "phone/book/PhoneBook.h"

#include "app/Startup.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace yax::test {
namespace {

// The book and the quick-access flag default to 0.
PhoneEntry Entry(const char* name, const char* number = "555", int book = 0, int quick = 0)
{
    PhoneEntry e{};
    SetField(e.Name, name);
    SetField(e.Number, number);
    e.Book = book;
    e.QuickAccess = quick;
    return e;
}

// Writes the signature and then each entry's raw bytes, the layout PhoneBookLoad reads. This lets
// tests build files that a save would not produce.
std::string FileWith(const std::vector<PhoneEntry>& entries, const std::string& signature)
{
    std::string data = signature;
    for (const PhoneEntry& e : entries)
        data.append(reinterpret_cast<const char*>(&e), sizeof e);
    return data;
}

// The whole array is taken, so kSignature is as long as the file's signature, which the checks
// below show to be 9 bytes.
const std::string kSignature(kPhoneSignature, sizeof kPhoneSignature);

class PhoneBookTest : public ::testing::Test {
protected:
    // PhoneBookPath lies in the program directory, here the temp dir. The desktop records the
    // message boxes.
    void SetUp() override { Startup = StartupSettings{}; Startup.ProgramDir = dir.Path(); }
    ScriptedDesktop desktop;
    TempDir dir;
    std::unique_ptr<PhoneBook> book = std::make_unique<PhoneBook>();
};

// Slot 3 is filled first to show that a failed load still clears the whole table.
TEST_F(PhoneBookTest, MissingFileIsReportedAndLeavesAnEmptyTable)
{
    (*book)[3] = Entry("stale");
    EXPECT_EQ(PhoneBookLoad(*book), 0);
    EXPECT_TRUE(desktop.Logged("box:Error:YAX :Phone book not found"));
    EXPECT_EQ(FirstFreeSlot(*book), 0);
    EXPECT_TRUE(SlotFree((*book)[3]));
}

TEST_F(PhoneBookTest, WrongOrShortSignatureCountsAsOldOrCorrupt)
{
    // A short text, a different nine-byte signature followed by one record's worth of data, and an
    // empty file must all be refused. The log is cleared on each pass so Logged sees only this
    // load.
    for (const std::string& data : {std::string("BOOK0.9"), std::string("BOOK0.97\x1a") + std::string(496, 'x'),
                                    std::string()}) {
        WriteFile(PhoneBookPath(), data);
        desktop.Log.clear();
        EXPECT_EQ(PhoneBookLoad(*book), 0);
        EXPECT_TRUE(desktop.Logged("box:Error:YAX :Old or corrupt phone book")) << data.size();
    }
}

// Of 300 records only the first 256 in file order are loaded, so slot 255 holds n255.
TEST_F(PhoneBookTest, LoadsWholeRecordsOnlyAndAtMost256)
{
    std::vector<PhoneEntry> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(Entry(("n" + std::to_string(i)).c_str()));
    WriteFile(PhoneBookPath(), FileWith(many, kSignature));
    EXPECT_EQ(PhoneBookLoad(*book), 256);
    EXPECT_EQ(EntryDisplayName((*book)[255]), "n255");

    // A torn last record is not taken.
    WriteFile(PhoneBookPath(), FileWith({Entry("a"), Entry("b")}, kSignature).substr(0, 9 + 496 + 100));
    // The file holds the signature, one whole 496-byte record and 100 bytes of the second. Only
    // the whole record counts, and slot 1 stays free.
    EXPECT_EQ(PhoneBookLoad(*book), 1);
    EXPECT_TRUE(SlotFree((*book)[1]));
}

// The name field has no terminator, so the display name stops at the field's 32 bytes instead of
// running into the next field.
TEST_F(PhoneBookTest, NameWithoutTerminatorIsCutAtItsField)
{
    PhoneEntry e = Entry("x");
    std::memset(e.Name, 'A', sizeof e.Name);
    WriteFile(PhoneBookPath(), FileWith({e}, kSignature));
    ASSERT_EQ(PhoneBookLoad(*book), 1);
    EXPECT_EQ(EntryDisplayName((*book)[0]), std::string(32, 'A'));
}

// Sorting ignores the tilde, giving Alpha, Mailbox, Zeta. Only the three used slots are written,
// each 496 bytes long after the 9-byte signature. The name starts 4 bytes into a record and the
// password 480 bytes in.
TEST_F(PhoneBookTest, SaveSortsByDisplayNameWritesOnlyUsedSlotsForItsOwner)
{
    (*book)[0] = Entry("~Zeta");
    (*book)[5] = Entry("Alpha");
    (*book)[9] = Entry("M~ailbox");
    (*book)[9].CallAfter = 7;
    SetField((*book)[9].EntryPassword, "secret");
    ASSERT_EQ(PhoneBookSave(*book), 0);

    const std::string data = ReadFile(PhoneBookPath());
    ASSERT_EQ(data.size(), 9u + 3 * 496);
    EXPECT_EQ(data.substr(0, 9), kSignature);
    EXPECT_EQ(std::string(data.c_str() + 9 + 4), "Alpha");
    EXPECT_EQ(std::string(data.c_str() + 9 + 496 + 4), "M~ailbox");
    EXPECT_EQ(std::string(data.c_str() + 9 + 2 * 496 + 4), "~Zeta");
    EXPECT_EQ(std::string(data.c_str() + 9 + 496 + 480), "secret");
    struct stat st{};
    ASSERT_EQ(::stat(PhoneBookPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Slot 1 of the reloaded book equals slot 1 of the saved one byte for byte. This holds only
    // because the save also sorted the book in memory, and it shows that CallAfter and the
    // password survive.
    auto again = std::make_unique<PhoneBook>();
    ASSERT_EQ(PhoneBookLoad(*again), 3);
    EXPECT_EQ(std::memcmp(&(*again)[1], &(*book)[1], sizeof(PhoneEntry)), 0);
}

TEST_F(PhoneBookTest, FailedSaveReportsTheFileAndLeavesNoTemporaryFile)
{
    // A directory where the book should be: the rename fails, for any user.
    std::filesystem::create_directory(PhoneBookPath());
    (*book)[0] = Entry("New");
    EXPECT_NE(PhoneBookSave(*book), 0);
    EXPECT_TRUE(desktop.Logged("box:Error:YAX :Can't write phone book\n" + PhoneBookPath() + ": "));
    // Only the blocking directory may remain in the program directory, so a failed save leaves no
    // temporary file.
    int files = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 1);
}

// Both ~Box entries lose quick access. B~ox, equal to them only in display name, keeps it, so the
// flags sum to 1 and the kept one is B~ox.
TEST_F(PhoneBookTest, EquallyNamedQuickAccessEntriesLoseQuickAccess)
{
    (*book)[0] = Entry("~Box", "1", 0, 1);
    (*book)[1] = Entry("~Box", "2", 0, 1);
    (*book)[2] = Entry("B~ox", "3", 0, 1);  // same display name, other mnemonic: kept
    PhoneBookSort(*book);
    EXPECT_TRUE(desktop.Logged("box:Info:YAX :Quick access for equally named entries disabled!"));
    int quick = 0;
    for (int i = 0; i < 3; ++i)
        quick += (*book)[static_cast<std::size_t>(i)].QuickAccess;
    EXPECT_EQ(quick, 1);
    for (int i = 0; i < 3; ++i) {
        if ((*book)[static_cast<std::size_t>(i)].QuickAccess) {
            EXPECT_EQ(FieldText((*book)[static_cast<std::size_t>(i)].Name), "B~ox");
        }
    }
}

// Only entries with quick access become items, numbered from 8201 in slot order, with Call
// followed by the raw name and its tilde. QuickAccessSlot maps an item text back to its slot. It
// gives -1 for text that matches no item, such as the name without its tilde.
TEST_F(PhoneBookTest, QuickAccessItemsKeepTheMnemonicAndFindTheirSlot)
{
    (*book)[0] = Entry("Other");
    (*book)[1] = Entry("~Mailbox", "555-1234", 0, 1);
    (*book)[2] = Entry("Harbor ~North", "1", 2, 1);
    auto items = QuickAccessItems(*book);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Id, 8201);
    EXPECT_EQ(items[0].Text, "Call ~Mailbox");
    EXPECT_EQ(items[1].Id, 8202);
    EXPECT_EQ(QuickAccessSlot(*book, items[1].Text), 2);
    EXPECT_EQ(QuickAccessSlot(*book, "Call Mailbox"), -1);
}

// Days are day numbers. With CallAfter 7, a last call 8 days back marks the entry due and 6 days
// back does not; with CallAfter 0 the line is just the display name.
TEST_F(PhoneBookTest, CallDueAfterItsDays)
{
    PhoneEntry e = Entry("~Mailbox");
    EXPECT_EQ(PhoneListLine(e, 20000), "Mailbox");
    e.CallAfter = 7;
    e.LastCall = 20000 - 8;
    EXPECT_EQ(PhoneListLine(e, 20000), "Mailbox [CALL DUE]");
    e.LastCall = 20000 - 6;
    EXPECT_EQ(PhoneListLine(e, 20000), "Mailbox");
}

// In these cases an entry is marked when its display name agrees with the given name over the
// first six characters, or over the whole given name when it is shorter. Both Harbor entries are
// marked but Harb is not. Bo marks Box, and an empty name matches nothing.
TEST_F(PhoneBookTest, MarkCalledMatchesTheFirstSixCharacters)
{
    (*book)[0] = Entry("Harbor South");
    (*book)[1] = Entry("~Harbor North");
    SetField((*book)[1].EntryPassword, "pw");
    (*book)[2] = Entry("Harb");
    (*book)[3] = Entry("Box");
    MarkResult r = MarkCalled(*book, "Harbor North", 20100);
    EXPECT_TRUE(r.Matched);
    EXPECT_EQ((*book)[0].LastCall, 20100);
    EXPECT_EQ((*book)[1].LastCall, 20100);
    EXPECT_EQ((*book)[2].LastCall, 0);
    EXPECT_EQ((*book)[3].LastCall, 0);
    EXPECT_EQ(MarkCalled(*book, "Bo", 20101).Password, "");
    EXPECT_EQ((*book)[3].LastCall, 20101);
    EXPECT_FALSE(MarkCalled(*book, "", 1).Matched);
}

} // namespace
} // namespace yax::test
