// The phone book dialog's logic with a scripted entry dialog, the Modem menu commands
// around it, and what dialling writes for the scripts: the dial queue, the parameter
// text, and the message while no script interpreter is there.
#include "phone/PhoneCommands.h"
#include "phone/book/PhoneBookDialog.h"
#include "phone/dial/Dialing.h"

#include "app/Startup.h"
#include "options/Options.h"
#include "options/binding/Bindings.h"
#include "options/binding/BoundDialogProc.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

namespace yax::test {
namespace {

// An entry dialog made of plain data: the bound values go in, the test's edits are
// applied, and OK or Cancel ends it.
class EntryDialogScript : public BoundDialogHost, public DialogControls {
public:
    std::function<void(EntryDialogScript&)> Edit;
    bool Press = true;   // OK, else Cancel
    std::map<int, std::string> Texts;
    std::map<int, int> States;
    std::vector<int> Shown;

    int RunModal(int dialogId) override
    {
        Shown.push_back(dialogId);
        Texts.clear();
        States.clear();
        BoundDialogProc(*this, DialogEvent::Start);
        if (Edit)
            Edit(*this);
        BoundDialogProc(*this, DialogEvent::Command, Press ? kDidOk : kDidCancel);
        BoundDialogProc(*this, DialogEvent::Destroy);
        return Press ? kDidOk : 0;
    }
    // Selects the radio button id in its group of ten.
    void Click(int id)
    {
        for (int i = id / 10 * 10; i < id / 10 * 10 + 10; ++i)
            States[i] = 0;
        States[id] = 1;
    }

    bool HasControl(int id, ControlKind kind) const override
    {
        switch (kind) {
        case ControlKind::Entry: return id >= 20901 && id <= 20910;
        case ControlKind::Radio: return id >= 20200 && id <= 20233;
        case ControlKind::Check: return id == 20400;
        default: return false;
        }
    }
    int CheckState(int id) const override { return States.count(id) ? States.at(id) : 0; }
    void SetCheckState(int id, int state) override { States[id] = state; }
    bool RadioSelected(int id) const override { return CheckState(id) != 0; }
    void SelectRadio(int id) override { Click(id); }
    std::string EntryText(int id) const override { return Texts.count(id) ? Texts.at(id) : ""; }
    void SetEntryText(int id, const std::string& text, int limit) override { Texts[id] = text.substr(0, static_cast<std::size_t>(limit)); }
    int ListSelection(int) const override { return -1; }
    std::string ListItemText(int, int) const override { return {}; }
    bool IsNotebookPage() const override { return false; }
    void CenterOverOwner() override {}
    void EndDialog(int) override {}
};

PhoneEntry Named(const char* name, int book = 0)
{
    PhoneEntry e{};
    SetField(e.Name, name);
    SetField(e.Number, "555");
    e.Book = book;
    return e;
}

class PhoneDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OptionsReset(Opt);
        Startup = StartupSettings{};
        Startup.ProgramDir = dir.Path();
        oldDir = std::filesystem::current_path().string();
        std::filesystem::current_path(dir.Path());
        InstallBoundDialogHost(&entryDialog);
        Dialing = DialState{};
        TheDialLinks() = DialLinks{};
    }
    void TearDown() override
    {
        InstallBoundDialogHost(nullptr);
        std::filesystem::current_path(oldDir);
    }

    ScriptedDesktop desktop;
    TempDir dir;
    std::string oldDir;
    EntryDialogScript entryDialog;
    std::unique_ptr<PhoneBook> book = std::make_unique<PhoneBook>();
};

TEST_F(PhoneDialogTest, ListsTheCurrentBookSortedWithCallDue)
{
    (*book)[0] = Named("~Zeta");
    (*book)[1] = Named("Alpha");
    (*book)[2] = Named("Second", 2);
    (*book)[3] = Named("M~ailbox");
    (*book)[3].CallAfter = 7;
    (*book)[3].LastCall = 100 - 8;
    PhoneBookDialog dialog(*book, 100);
    EXPECT_EQ(dialog.Title(), "Phone book (default)");
    ASSERT_EQ(dialog.Lines().size(), 3u);
    EXPECT_EQ(dialog.Lines()[0].Text, "Alpha");
    EXPECT_EQ(dialog.Lines()[1].Text, "Mailbox [CALL DUE]");
    EXPECT_EQ(dialog.Lines()[1].Slot, 3);
    dialog.ShowBook(2);
    EXPECT_EQ(dialog.Title(), "Phone book (2nd alternate)");
    ASSERT_EQ(dialog.Lines().size(), 1u);
    EXPECT_EQ(dialog.Lines()[0].Slot, 2);
}

TEST_F(PhoneDialogTest, EditBindsTheFieldsAndMovingToAnotherBookDropsTheLine)
{
    (*book)[0] = Named("Box");
    (*book)[0].CallAfter = 5;
    PhoneBookDialog dialog(*book, 100);
    std::string shownDays, shownCallAfter;
    entryDialog.Edit = [&](EntryDialogScript& d) {
        shownDays = d.Texts[kEntryLastCallText];
        shownCallAfter = d.Texts[20909];
        d.Texts[20901] = "~Harbor";
        d.Texts[20904] = "555-9999";
        d.Texts[20910] = "a-very-long-password";
        d.Texts[20909] = "12";
        d.Click(20212);   // book #2
        d.Click(20221);   // zone b
        d.States[20400] = 1;
    };
    ASSERT_EQ(dialog.Edit({0}), 0);
    EXPECT_EQ(shownDays, "*");
    EXPECT_EQ(shownCallAfter, "5");
    const PhoneEntry& e = (*book)[0];
    EXPECT_EQ(FieldText(e.Name), "~Harbor");
    EXPECT_EQ(FieldText(e.Number), "555-9999");
    EXPECT_EQ(FieldText(e.EntryPassword), "a-very-long");   // 11 characters fit
    EXPECT_EQ(e.CallAfter, 12);
    EXPECT_EQ(e.Book, 2);
    EXPECT_EQ(e.Zone, 1);
    EXPECT_EQ(e.QuickAccess, 1);
    EXPECT_EQ(dialog.LineOf(0), -1);
}

TEST_F(PhoneDialogTest, ButtonsNeedOneLineAndAFreeSlot)
{
    (*book)[0] = Named("A");
    (*book)[1] = Named("B");
    PhoneBookDialog dialog(*book, 100);
    EXPECT_FALSE(dialog.Edit({}));
    EXPECT_FALSE(dialog.Clone({0, 1}));
    EXPECT_TRUE(desktop.Logged("box:Error:YAX :Wrong number of items selected"));
    EXPECT_TRUE(entryDialog.Shown.empty());

    for (int i = 2; i < kPhoneSlots; ++i)
        (*book)[static_cast<std::size_t>(i)] = Named("x");
    desktop.Log.clear();
    EXPECT_FALSE(dialog.New());
    EXPECT_FALSE(dialog.Clone({0}));
    EXPECT_EQ(std::count(desktop.Log.begin(), desktop.Log.end(), "box:Error:YAX :Sorry, phone book full"), 2);
}

TEST_F(PhoneDialogTest, CancelledCloneAndNewLeaveNoEntry)
{
    (*book)[0] = Named("A", 1);
    PhoneBookDialog dialog(*book, 100);
    dialog.ShowBook(1);
    entryDialog.Press = false;
    EXPECT_EQ(dialog.Clone({0}), 0);
    EXPECT_TRUE(SlotFree((*book)[1]));
    EXPECT_FALSE(dialog.New());
    EXPECT_TRUE(SlotFree((*book)[1]));
    entryDialog.Press = true;
    entryDialog.Edit = [](EntryDialogScript& d) { d.Texts[20901] = "Fresh"; };
    ASSERT_EQ(dialog.New(), 1);
    EXPECT_EQ((*book)[1].Book, 1);   // new entries go to the book shown
    EXPECT_EQ(dialog.Lines().size(), 2u);
}

TEST_F(PhoneDialogTest, DeleteAsksFirstWhenConfirmDeleteIsSet)
{
    (*book)[0] = Named("A");
    (*book)[1] = Named("B");
    PhoneBookDialog dialog(*book, 100);
    Opt.ConfirmDelete = 1;
    desktop.YesNoAnswers = {false, true};
    dialog.Delete({0, 1});
    EXPECT_EQ(dialog.Lines().size(), 2u);
    dialog.Delete({0, 1});
    EXPECT_TRUE(desktop.Logged("ask:Delete Entry:Are you sure?"));
    EXPECT_TRUE(dialog.Lines().empty());
}

TEST_F(PhoneDialogTest, CancelKeepsTheFileButTheMenuShowsTheChanges)
{
    (*book)[0] = Named("~Mailbox");
    (*book)[0].QuickAccess = 1;
    ASSERT_EQ(PhoneBookSave(*book), 0);
    const std::string before = ReadFile(PhoneBookPath());
    WriteFile("DIALQUE", "old\r\n");
    desktop.PhoneBookScript = [](PhoneBookDialog& d, std::vector<int>&) {
        d.Delete({0});
        return 2;
    };
    CommandPhoneBook();
    EXPECT_EQ(ReadFile(PhoneBookPath()), before);
    EXPECT_TRUE(desktop.QuickAccess.empty());
    EXPECT_TRUE(std::filesystem::exists("DIALQUE"));

    desktop.PhoneBookScript = [](PhoneBookDialog&, std::vector<int>&) { return 1; };
    CommandPhoneBook();
    EXPECT_FALSE(std::filesystem::exists("DIALQUE"));
    ASSERT_EQ(desktop.QuickAccess.size(), 1u);
    EXPECT_EQ(desktop.QuickAccess[0], (std::pair<int, std::string>{8201, "Call ~Mailbox"}));
}

TEST_F(PhoneDialogTest, SeveralSelectedEntriesGoToTheDialQueue)
{
    (*book)[0] = Named("One");
    (*book)[1] = Named("Two");
    (*book)[1].Action = kActionScript;
    (*book)[2] = Named("Three");
    ASSERT_EQ(PhoneBookSave(*book), 0);
    std::vector<std::string> started;
    TheDialLinks().StartScript = [&](const std::string& file) { started.push_back(file); };
    desktop.PhoneBookScript = [](PhoneBookDialog& d, std::vector<int>& slots) {
        for (const auto& line : d.Lines())
            slots.push_back(line.Slot);
        return kPhoneDial;
    };
    CommandPhoneBook();
    const std::string queue = ReadFile("DIALQUE");
    EXPECT_EQ(queue.find("BOX=Two"), std::string::npos);
    EXPECT_EQ(queue.substr(0, 8), "BOX=One|");
    EXPECT_NE(queue.find("\r\nBOX=Three|"), std::string::npos);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], "SCRIPT/QUEDIAL");
}

TEST_F(PhoneDialogTest, XDialWithoutScriptsSaysSoAndKeepsTheParameterText)
{
    desktop.PromptAnswers = {std::string("123")};
    CommandXDial(std::nullopt);
    EXPECT_EQ(Dialing.ScriptParams, "|TEL=123");
    EXPECT_TRUE(desktop.Logged("box:Info:YAX :Scripts are not available yet"));
    EXPECT_FALSE(Dialing.NumberDialled);
}

TEST_F(PhoneDialogTest, QuickAccessItemActsOnItsEntry)
{
    (*book)[0] = Named("Other");
    (*book)[1] = Named("~Box");
    (*book)[1].QuickAccess = 1;
    (*book)[1].Action = kActionXDial;
    SetField((*book)[1].Number, "777");
    ASSERT_EQ(PhoneBookSave(*book), 0);
    BuildQuickAccessMenu();
    ASSERT_EQ(desktop.QuickAccess.size(), 1u);
    std::vector<std::string> started;
    TheDialLinks().StartScript = [&](const std::string& file) { started.push_back(file); };
    CommandQuickEntry(std::string("8201"));
    EXPECT_EQ(started, std::vector<std::string>{"SCRIPT/XDIAL"});
    EXPECT_EQ(Dialing.ScriptParams, "|BOX=Box|LOG=||TEL=777");
    CommandQuickEntry(std::string("8202"));
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(PhoneDialogTest, NoPhoneBookYetMeansNoBoxAtStartUp)
{
    BuildQuickAccessMenu();
    EXPECT_TRUE(desktop.Log.empty());
    EXPECT_TRUE(desktop.QuickAccess.empty());
}

} // namespace
} // namespace yax::test
