// Placement of received files: every If-File-Exists path (asked, unattended and by
// policy), new names, mail routing, resuming, and the confinement of remote names to
// the receive directory.
#include "tests/transfer/TransferFixture.h"

#include "app/Startup.h"
#include "options/Options.h"
#include "transfer/ReceivedFile.h"
#include "transfer/TransferState.h"

#include <filesystem>
#include <string>

namespace yax::test {

namespace {

// Every offered name resolves inside the download directory.
class ReceivedFileTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        Transfer.PathPrefix = Download() + "/";
    }
    // Offers a file as block 0 / ZFILE data would.
    int Offer(const std::string& name, long size = 0)
    {
        // Builds the name, a NUL, then "size 0 0 0" when a size is given, then a NUL. For example,
        // "r.bin" with 3000 becomes "r.bin\0" "3000 0 0 0\0".
        std::string block = name + '\0' + (size ? std::to_string(size) + " 0 0 0" : std::string()) + '\0';
        return OpenReceivedFile(reinterpret_cast<const uint8_t*>(block.data()), block.size());
    }
    // Writes the data and closes the file, both of which must return 0.
    void Receive(const std::string& data)
    {
        ASSERT_EQ(WriteReceivedFile(data.data(), data.size()), 0);
        ASSERT_EQ(CloseReceivedFile(), 0);
    }
    std::string In(const std::string& name) const { return Download() + "/" + name; }
};

struct ExistsCase {
    int Policy;            // FileExists
    bool Zmodem;           // the receiver can resume
    int Answer;            // the button pressed (-1 closed), when asked
    bool Unattended;
    int Result;            // OpenReceivedFile's
    const char* Old;       // the old file's contents afterwards
    const char* NewName;   // where the new data went ("" = nowhere)
    const char* Asked;     // the third button when asked, "" when not asked
};

} // namespace

TEST_F(ReceivedFileTest, IfFileExistsPaths)
{
    // Policies 0 to 4 mean ask, rename, resume, skip and overwrite, going by the row notes.
    // Answers 0, 1 and 2 press New Name, Overwrite and the third button. Resume without ZMODEM
    // support falls back to asking, with Skip as the third button.
    const ExistsCase cases[] = {
        {4, true, 0, false, 0, "NEW", "f.zip", ""},            // overwrite
        {1, true, 0, false, 0, "OLD", "f.zi1", ""},            // rename
        {3, true, 0, false, -1, "OLD", "", ""},                // skip
        {2, true, 0, false, 0, "OLDNEW", "f.zip", ""},         // resume
        {2, false, 1, false, 0, "NEW", "f.zip", "Skip"},       // resume impossible: asked
        {0, true, 0, false, 0, "OLD", "f.zi1", "Resume"},      // New Name
        {0, true, 1, false, 0, "NEW", "f.zip", "Resume"},      // Overwrite
        {0, true, 2, false, 0, "OLDNEW", "f.zip", "Resume"},   // Resume
        {0, false, 2, false, -1, "OLD", "", "Skip"},           // Skip
        {0, true, -1, false, -1, "OLD", "", "Resume"},         // closed
        {0, true, 1, true, 0, "OLD", "f.zi1", ""},             // unattended: New Name
    };
    for (const ExistsCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Policy) + "/" + std::to_string(c.Answer));
        // A fresh directory for each row keeps earlier rows' renamed files from taking names.
        std::filesystem::remove_all(Download());
        std::filesystem::create_directory(Download());
        WriteFile(In("f.zip"), "OLD");
        Opt.FileExists = c.Policy;
        Startup.Unattended = c.Unattended;
        Transfer.ResumeSupported = c.Zmodem;
        desktop.Log.clear();
        desktop.ChoiceAnswers = {c.Answer};
        EXPECT_EQ(Offer("f.zip"), c.Result);
        if (c.Result == 0)
            Receive("NEW");
        const std::string asked = std::string("choice:YAX :FILE EXISTS!:New Name|Overwrite|") + c.Asked;
        // The dialog must have been logged exactly when the row expects a question.
        EXPECT_EQ(desktop.Logged(asked), *c.Asked != '\0');
        EXPECT_EQ(ReadFile(In("f.zip")), c.Old);
        if (*c.NewName && std::string(c.NewName) != "f.zip") {
            EXPECT_EQ(ReadFile(In(c.NewName)), "NEW");
        }
        // The resume flag is set exactly when the new data was appended to the old.
        EXPECT_EQ(Transfer.ResumeFlag, std::string(c.Old) == "OLDNEW");
    }
    // Reset so that later tests are not unattended.
    Startup.Unattended = false;
}

TEST_F(ReceivedFileTest, ResumeStartsAtTheExistingLength)
{
    WriteFile(In("r.bin"), std::string(1000, 'x'));
    Opt.FileExists = 2;
    Transfer.ResumeSupported = true;
    ASSERT_EQ(Offer("r.bin", 3000), 0);
    EXPECT_EQ(Transfer.ResumePosition, 1000);
    EXPECT_EQ(Transfer.OpenMode, "ab");
    // Resuming starts at the 1000 bytes already present, appends with "ab", and takes the expected
    // size from the offer.
    EXPECT_EQ(Transfer.ExpectedSize, 3000);
    Receive(std::string(2000, 'y'));
    EXPECT_EQ(ReadFile(In("r.bin")), std::string(1000, 'x') + std::string(2000, 'y'));
}

TEST_F(ReceivedFileTest, NewNameWithRenameOldFileMovesTheOldOne)
{
    WriteFile(In("foo.zip"), "OLD");
    WriteFile(In("foo.zi1"), "taken");
    Opt.FileExists = 1;
    // foo.zi1 is taken, so the old file moves to foo.zi2 and the new data keeps foo.zip.
    Opt.RenameOldFile = 1;
    ASSERT_EQ(Offer("foo.zip"), 0);
    Receive("NEW");
    EXPECT_EQ(ReadFile(In("foo.zip")), "NEW");
    EXPECT_EQ(ReadFile(In("foo.zi2")), "OLD");
}

TEST_F(ReceivedFileTest, MakeNewNameNumbersTheEndOfTheName)
{
    std::string name = In("FOO.ZIP");
    WriteFile(name, "");
    for (int i = 1; i <= 9; ++i)
        WriteFile(In("FOO.ZI" + std::to_string(i)), "");
    std::string fresh = name;
    ASSERT_EQ(MakeNewName(fresh), 0);
    // The last character is replaced by 1 to 9, and after that the last two by 10 to 99. FOO.ZIP
    // therefore passes FOO.ZI1 to FOO.ZI9 and lands on FOO.Z10.
    EXPECT_EQ(fresh, In("FOO.Z10"));
    for (int i = 10; i <= 99; ++i)
        WriteFile(In("FOO.Z" + std::to_string(i)), "");
    fresh = name;
    // With FOO.Z10 to FOO.Z99 also taken, no name is left and the call returns -1.
    EXPECT_EQ(MakeNewName(fresh), -1);
    // A one-character name has nine alternatives, and the number never reaches the
    // directory part.
    for (int i = 1; i <= 9; ++i)
        WriteFile(In(std::to_string(i)), "");
    fresh = In("A");
    EXPECT_EQ(MakeNewName(fresh), -1);
    // On failure the name is left unchanged.
    EXPECT_EQ(fresh, In("A"));
}

TEST_F(ReceivedFileTest, MailPacketsGoToTheMailDirectory)
{
    std::filesystem::create_directory(Path("mail"));
    // The path goes into a fixed-size character array.
    std::snprintf(Opt.MailDownloadPath, sizeof Opt.MailDownloadPath, "%s", Path("mail").c_str());
    // Names ending in ".mo" plus a digit, ".su" plus a digit (in either case) and ".qwk" are
    // routed to the mail directory. ".mox", ".moz" and ".txt" stay where they are.
    const struct {
        const char* Name;
        bool Routed;
    } cases[] = {{"report.mo3", true}, {"packet.qwk", true}, {"BUNDLE.SU9", true}, {"report.mox", false},
                 {"report.moz", false}, {"report.txt", false}};
    for (const auto& c : cases) {
        std::string name = In(c.Name);
        RouteMailFile(name);
        EXPECT_EQ(name, c.Routed ? Path("mail/") + c.Name : In(c.Name)) << c.Name;
    }
    // A download directory written with a separator at its end routes the same.
    std::snprintf(Opt.DownloadPath, sizeof Opt.DownloadPath, "%s/", Download().c_str());
    std::string name = In("report.mo3");
    RouteMailFile(name);
    EXPECT_EQ(name, Path("mail/report.mo3"));
    // An offered file passes through the same routing.
    ASSERT_EQ(Offer("x.qwk"), 0);
    Receive("mail");
    EXPECT_EQ(ReadFile(Path("mail/x.qwk")), "mail");
}

TEST_F(ReceivedFileTest, RemoteNamesStayInsideTheReceiveDirectory)
{
    // Refused names include absolute paths, parent steps, empty or "." segments, device names with
    // or without an extension, and control characters. A backslash acts as a separator, both for
    // "..\\escape" and for "dir\\ok.txt".
    const struct {
        const char* Name;
        bool Accepted;
    } cases[] = {
        {"plain.txt", true}, {"sub/inner.txt", true}, {"/etc/passwd", false}, {"../escape", false},
        {"sub/../../escape", false}, {"a//b", false}, {"./x", false}, {"CON", false}, {"nul.txt", false},
        {"com1", false}, {"lpt9.doc", false}, {"console.txt", true}, {"bad\x01name", false},
        {"..\\escape", false}, {"dir\\ok.txt", true},
    };
    std::filesystem::create_directory(In("sub"));
    std::filesystem::create_directory(In("dir"));
    for (const auto& c : cases) {
        EXPECT_EQ(Offer(c.Name) == 0, c.Accepted) << c.Name;
        // Closes a file that was opened, so the next offer starts clean.
        if (Transfer.Output)
            CloseReceivedFile();
    }
    EXPECT_FALSE(std::filesystem::exists(Path("escape")));
    EXPECT_TRUE(std::filesystem::exists(In("dir/ok.txt")));
    // A link below the directory does not lead out of it.
    std::filesystem::create_directory_symlink(dir.Path(), In("link"));
    EXPECT_EQ(Offer("link/outside.txt"), -1);
    EXPECT_FALSE(std::filesystem::exists(Path("outside.txt")));
}

TEST_F(ReceivedFileTest, MissingDirectoryOrUnwritableFileIsRefusedLikeASkip)
{
    // A missing directory is refused with -1, as a skip would be.
    EXPECT_EQ(Offer("nodir/f.txt"), -1);
    std::filesystem::create_directory(In("ro"));
    std::filesystem::permissions(In("ro"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The permission check is skipped for root, which can write the directory anyway.
    if (::geteuid() != 0) {
        EXPECT_EQ(Offer("ro/f.txt"), -1);
    }
    // Write permission is restored so the test directory can be removed.
    std::filesystem::permissions(In("ro"), std::filesystem::perms::owner_all);
}

TEST_F(ReceivedFileTest, SenderProtectionSkipsAnExistingFile)
{
    WriteFile(In("p.txt"), "OLD");
    Opt.FileExists = 4;
    Transfer.Management = 7;
    // With Management 7, the offer is refused even under the overwrite policy, and the old file
    // stays.
    EXPECT_EQ(Offer("p.txt"), -1);
    EXPECT_EQ(ReadFile(In("p.txt")), "OLD");
    // An append request from a sender (not binary) appends.
    Transfer.Management = 3;
    Transfer.Conversion = 0;
    ASSERT_EQ(Offer("p.txt"), 0);
    Receive("+");
    EXPECT_EQ(ReadFile(In("p.txt")), "OLD+");
}

TEST_F(ReceivedFileTest, XmodemFormAsksOverwriteOrSkip)
{
    const std::string name = Path("x.bin");
    WriteFile(name, "OLD");
    desktop.ChoiceAnswers = {1};
    // The XMODEM form asks Overwrite or Skip; answer 1 presses Skip.
    EXPECT_EQ(OpenXmodemFile(name), -1);
    EXPECT_TRUE(desktop.Logged("choice:YAX :FILE EXISTS!:Overwrite|Skip|"));
    Startup.Unattended = true;
    // Unattended, the file is overwritten without asking. Under policy 3 it is skipped without
    // asking.
    ASSERT_EQ(OpenXmodemFile(name), 0);
    Receive("NEW");
    EXPECT_EQ(ReadFile(name), "NEW");
    Startup.Unattended = false;
    Opt.FileExists = 3;
    EXPECT_EQ(OpenXmodemFile(name), -1);
}

} // namespace yax::test
