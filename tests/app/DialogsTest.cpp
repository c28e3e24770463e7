// Message boxes, questions, prompts, popups, the password check and file dialog names,
// attended and unattended.
#include "app/Dialogs.h"
#include "app/Startup.h"
#include "options/Options.h"

#include "tests/support/ScriptedDesktop.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace yax {
namespace {

using test::ScriptedDesktop;

// Each test starts from default startup settings and options; the scripted desktop logs every
// dialog call as text and hands out the queued answers.
class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Startup = StartupSettings{};
        OptionsReset(Opt);
    }
    void TearDown() override { Startup = StartupSettings{}; }
    ScriptedDesktop desktop;
};

TEST_F(DialogsTest, BoxesCarryTheProgramTitle)
{
    MsgInfo("i");
    MsgWarn("w");
    MsgError("e");
    // Each entry reads "box:kind:title:text", and a box without its own title carries the program
    // title "YAX ".
    EXPECT_EQ((std::vector<std::string>{"box:Info:YAX :i", "box:Warning:YAX :w", "box:Error:YAX :e"}), desktop.Log);
    // Every box first brings the main window to the front.
    EXPECT_EQ(3, desktop.Activations);
}

TEST_F(DialogsTest, UnattendedShowsNothingAndAnswersYes)
{
    Startup.Unattended = true;
    // The queued "no" is never used: unattended AskYesNo answers yes without asking, and AskChoice
    // takes its first choice.
    desktop.YesNoAnswers = {false};
    MsgError("e");
    EXPECT_TRUE(AskYesNo(nullptr, "Are you sure?"));
    EXPECT_EQ(std::optional<std::string>("A"), AskChoice("pick", "A", "B", "C"));
    EXPECT_TRUE(desktop.Log.empty());
    // Three activations here come from the three calls, although nothing is shown.
    EXPECT_EQ(3, desktop.Activations) << "the main window still comes to the front";
}

TEST_F(DialogsTest, Questions)
{
    desktop.YesNoAnswers = {false, true};
    EXPECT_FALSE(AskYesNo("Hangup", "Are you sure?"));
    EXPECT_TRUE(AskYesNo(nullptr, "Really?"));
    EXPECT_EQ("ask:Hangup:Are you sure?", desktop.Log[0]);
    EXPECT_EQ("ask:YAX :Really?", desktop.Log[1]);

    // A choice answer is the index of the picked button (1 gives "B"), and -1 is a cancel, which
    // gives no value.
    desktop.ChoiceAnswers = {1, -1};
    EXPECT_EQ(std::optional<std::string>("B"), AskChoice("pick", "A", "B", ""));
    EXPECT_EQ(std::nullopt, AskChoice("pick", "A", "B", ""));
}

TEST_F(DialogsTest, PopupTimes)
{
    // Each pair is a popup code and the time it stays up in milliseconds.
    const std::pair<int, int> cases[] = {{0, 2500}, {4, 400}, {0x30, 3000}, {0x50, 5000}, {0x25, 2500}};
    for (const auto& [code, ms] : cases)
        EXPECT_EQ(ms, PopupMilliseconds(code)) << code;
    StatusPopup("Start logging", 0x30);
    EXPECT_EQ("popup:Start logging:3000", desktop.Log.back());
}

TEST_F(DialogsTest, PasswordCheck)
{
    EXPECT_TRUE(CheckPassword());
    EXPECT_TRUE(desktop.Log.empty()) << "no password, no question";

    // The password is compared case-sensitively: a match gives true, a wrong text gives false with
    // a "Wrong" popup, and a cancelled prompt gives false without one.
    SetText(Opt.Password, "Secret");
    desktop.PromptAnswers = {std::string("Secret"), std::string("secret"), std::nullopt};
    EXPECT_TRUE(CheckPassword());
    EXPECT_EQ("prompt-hidden:Enter password:", desktop.Log.back());
    EXPECT_FALSE(CheckPassword()) << "case matters";
    EXPECT_EQ("popup:Wrong:2500", desktop.Log.back());
    desktop.Log.clear();
    EXPECT_FALSE(CheckPassword());
    EXPECT_FALSE(desktop.Logged("popup:")) << "cancel is silent";
}

TEST_F(DialogsTest, PromptCancelledGivesNothing)
{
    desktop.PromptAnswers = {std::nullopt, std::string("42")};
    // A cancelled prompt gives no value even when it offered a default text.
    EXPECT_EQ(std::nullopt, Prompt("Timer= ? (hh:mm:ss)", "12", false));
    EXPECT_EQ(std::optional<std::string>("42"), Prompt("x", "", false));
}

TEST_F(DialogsTest, FileDialogStartNames)
{
    std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ("/etc/passwd", FileDialogStart("/etc/passwd"));
    EXPECT_EQ("/tmp/*", FileDialogStart("/tmp"));
    EXPECT_EQ("/tmp/*", FileDialogStart("/tmp/"));
    EXPECT_EQ(cwd + "/no-such-file", FileDialogStart("no-such-file"));
    desktop.FileAnswers = {std::string("/tmp/x")};
    EXPECT_EQ(std::optional<std::string>("/tmp/x"), FileOpenDialog("Load Options", "/tmp"));
    EXPECT_EQ("open-dialog:Load Options:/tmp/*", desktop.Log.back());
}

} // namespace
} // namespace yax
