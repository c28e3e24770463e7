// The editor and print spooler runs made from the options, and private temporary files.
#include "app/ExternalPrograms.h"
#include "capture/TempFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace yax {
namespace {

using Args = std::vector<std::string>;

// Sets or removes an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(EditorRun, DefaultEditorIsTheUsersEditor)
{
    struct Case {
        const char* option;
        std::optional<std::string> visual, editor;
        const char* program;
        Args args;
    };
    const Case cases[] = {
        {"E.EXE", "vim -f", "nano", "vim", {"-f", "/t/f.txt"}},
        {"e.exe", std::nullopt, "emacs -nw", "emacs", {"-nw", "/t/f.txt"}},
        {"", "", "micro", "micro", {"/t/f.txt"}},
        {"gedit --wait", "vim", "nano", "gedit", {"--wait", "/t/f.txt"}},
        {"  kate  ", "vim", "nano", "kate", {"/t/f.txt"}},
    };
    for (const auto& c : cases) {
        ScopedEnv visual("VISUAL", c.visual);
        ScopedEnv editor("EDITOR", c.editor);
        ProgramRun run = EditorRun(c.option, "/t/f.txt", "Editor");
        EXPECT_EQ(run.Program, c.program) << c.option;
        EXPECT_EQ(run.Args, c.args) << c.option;
        EXPECT_EQ(run.Title, "Editor");
        EXPECT_TRUE(run.InTerminal);
    }
}

TEST(EditorRun, WithoutEnvironmentAnEditorOnThePathIsTaken)
{
    ScopedEnv visual("VISUAL", std::nullopt);
    ScopedEnv editor("EDITOR", std::nullopt);
    ProgramRun run = EditorRun("E.EXE", "", "Editor");
    EXPECT_TRUE(run.Program == "editor" || run.Program == "nano" || run.Program == "vi") << run.Program;
    EXPECT_TRUE(run.Args.empty()) << "no file, no argument";
    if (run.Program != "vi") {
        EXPECT_TRUE(ProgramOnPath(run.Program));
    }
}

TEST(ShellRun, OptionNamesTheShell)
{
    ::setenv("SHELL", "/bin/zsh", 1);
    ProgramRun login = ShellRun("CMD.EXE", "YAX Shell Window");
    EXPECT_EQ("/bin/zsh", login.Program);
    EXPECT_TRUE(login.Args.empty());
    EXPECT_TRUE(login.InTerminal);
    EXPECT_EQ("YAX Shell Window", login.Title);
    EXPECT_EQ("/bin/zsh", ShellRun("cmd.exe", "").Program);
    EXPECT_EQ("/bin/zsh", ShellRun("", "").Program);
    ::unsetenv("SHELL");
    EXPECT_EQ("/bin/sh", ShellRun("", "").Program);
    ProgramRun own = ShellRun("/usr/bin/fish --login", "");
    EXPECT_EQ("/usr/bin/fish", own.Program);
    EXPECT_EQ(std::vector<std::string>{"--login"}, own.Args);
}

TEST(PrintRun, PrinterOptionChoosesTheDestination)
{
    struct Case {
        const char* printer;
        Args args;
    };
    const Case cases[] = {
        {"prn", {"/t/p.txt"}},
        {"PRN", {"/t/p.txt"}},
        {"", {"/t/p.txt"}},
        {"laser", {"-d", "laser", "/t/p.txt"}},
        {"-oraw", {"-d", "-oraw", "/t/p.txt"}},
    };
    for (const auto& c : cases) {
        ProgramRun run = PrintRun(c.printer, "/t/p.txt");
        EXPECT_EQ(run.Program, "lp");
        EXPECT_EQ(run.Args, c.args) << c.printer;
        EXPECT_FALSE(run.InTerminal);
    }
}

TEST(ProgramOnPath, FindsProgramsAsGivenOrOnThePath)
{
    EXPECT_TRUE(ProgramOnPath("sh"));
    EXPECT_TRUE(ProgramOnPath("/bin/sh"));
    EXPECT_FALSE(ProgramOnPath("no-such-program-here"));
    EXPECT_FALSE(ProgramOnPath("/no/such/program"));
    EXPECT_FALSE(ProgramOnPath(""));
}

TEST(TempFile, NewPrivateFilesWithTheirEnding)
{
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        std::string name = MakeTempFile(".txt");
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(name.substr(name.size() - 4), ".txt");
        struct stat st{};
        ASSERT_EQ(stat(name.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_size, 0);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 3u);
    for (const auto& name : names)
        unlink(name.c_str());
}

TEST(TempFile, MissingTemporaryDirectoryGivesNoName)
{
    ScopedEnv tmp("TMPDIR", "/no/such/dir");
    EXPECT_EQ(MakeTempFile(".txt"), "");
}

} // namespace
} // namespace yax
