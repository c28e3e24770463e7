// The replay tool run as users run it: on a real file, with options, printing the
// screen, the replies, the attributes and the capture.
#include "TerminalRig.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace yax::test {
namespace {

struct ToolRun {
    int Status = -1;
    std::string Output;
};

class ReplayToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = std::filesystem::temp_directory_path() /
                 ("yax-replay-test-" + std::to_string(::getpid()) + ".bin");
    }
    void TearDown() override { std::filesystem::remove(m_path); }

    ToolRun Run(const std::string& bytes, const std::string& args)
    {
        std::ofstream(m_path, std::ios::binary) << bytes;
        std::string command = std::string(YAX_REPLAY_TOOL) + " " + args + " " + m_path.string() + " 2>&1";
        ToolRun run;
        std::FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return run;
        char buf[4096];
        std::size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, pipe)) > 0)
            run.Output.append(buf, got);
        int status = pclose(pipe);
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    std::filesystem::path m_path;
};

TEST_F(ReplayToolTest, PrintsTheScreenTheCursorAndTheReplies)
{
    ToolRun run = Run("ab\r\n" CSI "6n" ESC "(0lqk", "--emulation vt102 --rows 3 --columns 10");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Output, "screen 3x10, cursor at row 2, column 4 (from 1)\n"
                          "  1 |ab        |\n"
                          "  2 |\u250C\u2500\u2510       |\n"
                          "  3 |          |\n"
                          "replies: \"\\e[2;1R\"\n");
}

TEST_F(ReplayToolTest, PrintsAttributesAndTheCapture)
{
    ToolRun run = Run("x" CSI "1;31my\r\n\a" CSI "2C\tz",
                      "--rows 2 --columns 10 --attributes --capture --set LogDiscardCtrl=0 --raw");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Output, "screen 2x10, cursor at row 2, column 10 (from 1)\n"
                          "  1 |xy        |\n"
                          "  2 |        z |\n"
                          "attributes (hex attribute x cells):\n"
                          "  1 07x1 0Cx1 07x8\n"
                          "  2 07x8 0Cx1 07x1\n"
                          "replies: \"\"\n"
                          "bells: 1\n"
                          "capture:\n"
                          "x\\e[1;31my\n"
                          "\\e[2C\tz\n");
}

TEST_F(ReplayToolTest, RawRowsWithNulCellsArePrintedWhole)
{
    // The teletype shows byte 0 as a cell of its own; the raw report carries it on.
    ToolRun run = Run(std::string("a\0b", 3), "--emulation tty --rows 1 --columns 4 --raw --direct");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Output, std::string("screen 1x4, cursor at row 1, column 4 (from 1)\n"
                                      "  1 |a\0b |\n"
                                      "replies: \"\"\n",
                                      70));
}

TEST_F(ReplayToolTest, AppliesTheReceivePathUnlessDirect)
{
    const std::string bytes = "a\rb";
    ToolRun mapped = Run(bytes, "--rows 2 --columns 4 --set CrToCrLf=1");
    ToolRun direct = Run(bytes, "--rows 2 --columns 4 --set CrToCrLf=1 --direct --chunk 1");
    EXPECT_NE(mapped.Output.find("  2 |b   |"), std::string::npos) << mapped.Output;
    EXPECT_NE(direct.Output.find("  1 |b   |"), std::string::npos) << direct.Output;
}

TEST_F(ReplayToolTest, RejectsBadArguments)
{
    EXPECT_EQ(Run("", "--emulation vt52").Status, 2);
    EXPECT_EQ(Run("", "--rows 0").Status, 2);
    EXPECT_EQ(Run("", "--set NoSuchField=1").Status, 2);
    EXPECT_EQ(Run("", "--bogus").Status, 2);
    ToolRun missing;
    std::FILE* pipe = popen((std::string(YAX_REPLAY_TOOL) + " /nonexistent/file 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buf[256];
    while (std::fread(buf, 1, sizeof buf, pipe) > 0) {
    }
    int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

} // namespace
} // namespace yax::test
