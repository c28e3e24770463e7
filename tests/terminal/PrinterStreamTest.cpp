// The printer stream of print-controller mode, with a print spooler of the test's
// own on PATH that records its arguments and the job it was given.
#include "terminal/PrinterStream.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace yax::test {
namespace {

class PrinterStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        WriteFile(dir.Path("lp"), "#!/bin/sh\necho \"$@\" > " + dir.Path("args") + "\ncat > " + dir.Path("job") + "\n");
        std::filesystem::permissions(dir.Path("lp"), std::filesystem::perms::owner_all);
        setenv("PATH", (dir.Path() + ":" + m_oldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", m_oldPath.c_str(), 1); }

    TempDir dir;
    std::string m_oldPath;
};

TEST_F(PrinterStreamTest, SpoolsTheBytesOnTheNamedPrinter)
{
    PrinterStream printer;
    ASSERT_TRUE(printer.Open("laser"));
    printer.Write("page\r\n\x0c", 7);
    printer.Close();
    EXPECT_EQ(ReadFile(dir.Path("args")), "-d laser\n");
    EXPECT_EQ(ReadFile(dir.Path("job")), "page\r\n\x0c");
}

TEST_F(PrinterStreamTest, PrnMeansTheDefaultPrinter)
{
    PrinterStream printer;
    ASSERT_TRUE(printer.Open("PRN"));
    printer.Close();
    EXPECT_EQ(ReadFile(dir.Path("args")), "\n");
}

TEST_F(PrinterStreamTest, ANameIsNeverReadByAShell)
{
    PrinterStream printer;
    ASSERT_TRUE(printer.Open("a;b"));
    printer.Close();
    EXPECT_EQ(ReadFile(dir.Path("args")), "-d a;b\n");
}

TEST_F(PrinterStreamTest, FailsWithoutASpooler)
{
    setenv("PATH", dir.Path("none").c_str(), 1);
    PrinterStream printer;
    EXPECT_FALSE(printer.Open("laser"));
    EXPECT_FALSE(printer.IsOpen());
}

TEST_F(PrinterStreamTest, ASpoolerThatEndsEarlyDoesNotEndTheProgram)
{
    WriteFile(dir.Path("lp"), "#!/bin/sh\nexit 0\n");
    PrinterStream printer;
    ASSERT_TRUE(printer.Open("laser"));
    std::string big(1 << 20, 'x');
    printer.Write(big.data(), static_cast<int>(big.size()));
    printer.Close();
    EXPECT_FALSE(printer.IsOpen());
}

} // namespace
} // namespace yax::test
