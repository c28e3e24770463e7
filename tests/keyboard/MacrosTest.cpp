// Function-key macros: the caret codes, the connection password, script calls, the
// lock and the unlock with the password, on the real line.
#include "tests/keyboard/Keys.h"
#include "tests/keyboard/TerminalLine.h"
#include "tests/support/ScriptedDesktop.h"

#include "app/Commands.h"
#include "options/Options.h"
#include "terminal/EmulatorState.h"
#include "terminal/keyboard/KeySort.h"
#include "terminal/keyboard/Macros.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace yax::test {
namespace {

struct ExpandCase {
    const char* Text;
    std::string Bytes;
};

TEST(ExpandMacroTest, CaretCodes)
{
    const std::vector<ExpandCase> cases = {
        {"ATDT555^M", "ATDT555\r"},
        {"^[[2J", "\x1b[2J"},
        {"a^^b", "a^b"},
        {"^&^M", "secret\r"},
        {"x^", std::string("x\0", 2)},
        {"^mixed^j", "\rixed\n"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const ExpandCase& c : cases) {
        MacroAction a = ExpandMacro(c.Text, "secret");
        EXPECT_FALSE(a.IsScript) << c.Text;
        EXPECT_EQ(a.Bytes, c.Bytes) << c.Text;
    }
    MacroAction script = ExpandMacro("^$=LOGIN", "secret");
    EXPECT_TRUE(script.IsScript);
    EXPECT_EQ(script.Script, "LOGIN");
}

class MacroKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.Opened());
        Opt.Emulation = kEmulationAnsi;
    }
    void TearDown() override { ConnectPassword.clear(); }

    ScriptedDesktop desktop;
    TerminalLine line;
};

TEST_F(MacroKeyTest, SendsThePasswordOfTheConnection)
{
    std::strcpy(Opt.Macros[5], "^&^M");
    ConnectPassword = "pw42";
    SortKey(F(6));
    EXPECT_EQ(line.Sent(5), "pw42\r");
}

TEST_F(MacroKeyTest, ScriptCallStartsTheScriptAndSendsNothing)
{
    std::strcpy(Opt.Macros[23], "^$=LOGIN");
    SortKey(Shift(F(12)));
    ASSERT_EQ(desktop.Posted.size(), 1u);
    EXPECT_EQ(desktop.Posted[0].Cmd, CmdScriptStart);
    EXPECT_EQ(desktop.Posted[0].Ptr, "LOGIN");
    EXPECT_EQ(line.Sent(), "");
}

TEST_F(MacroKeyTest, FullLengthMacroWithoutEndIsReadToTheFieldsEnd)
{
    std::memset(Opt.Macros[6], 'x', sizeof Opt.Macros[6]);
    Opt.Macros[7][0] = 'y';
    SortKey(F(7));
    EXPECT_EQ(line.Sent(128), std::string(128, 'x'));
}

TEST_F(MacroKeyTest, LockedMacrosShowThePopupUntilUnlockedWithThePassword)
{
    std::strcpy(Opt.Macros[4], "hello");
    std::strcpy(Opt.Password, "pass");
    ExecCommand(CmdLockMacros);
    SortKey(F(5));
    EXPECT_EQ(line.Sent(), "");
    EXPECT_TRUE(desktop.Logged("popup:F-Keys locked"));

    desktop.PromptAnswers = {std::string("wrong")};
    ExecCommand(CmdUnlockMacros);
    SortKey(F(5));
    EXPECT_EQ(line.Sent(), "");
    EXPECT_TRUE(desktop.Logged("popup:Wrong"));

    desktop.PromptAnswers = {std::nullopt};
    ExecCommand(CmdUnlockMacros);
    EXPECT_EQ(Opt.MacrosLocked, 1);

    desktop.PromptAnswers = {std::string("pass")};
    ExecCommand(CmdUnlockMacros);
    EXPECT_TRUE(desktop.Logged("popup:F-Keys now unlocked"));
    SortKey(F(5));
    EXPECT_EQ(line.Sent(5), "hello");
}

TEST_F(MacroKeyTest, EmptyMacroAndPfIndexesDoNothing)
{
    RunMacro(0);
    RunMacro(3);
    RunMacro(24);
    RunMacro(-1);
    SortKey(F(9));
    EXPECT_EQ(line.Sent(), "");
    EXPECT_TRUE(desktop.Log.empty());
}

} // namespace
} // namespace yax::test
