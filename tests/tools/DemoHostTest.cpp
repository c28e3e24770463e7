// The demo host: what it answers to what is typed.
#include "tools/demo/DemoHost.h"

#include <gtest/gtest.h>

namespace yax::demo {
namespace {

bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

TEST(DemoHost, GreetsWithColourAndLineDrawing)
{
    DemoHost host;
    std::string g = host.Greeting();
    EXPECT_EQ(0u, g.find("\x1b[2J\x1b[H"));
    EXPECT_TRUE(Contains(g, "\xC9")) << "code page 437 corner";
    EXPECT_TRUE(Contains(g, "YAX demo host"));
    EXPECT_TRUE(Contains(g, "demo>"));
}

TEST(DemoHost, EchoesAndAnswersLines)
{
    DemoHost host;
    // Echo comes back character by character; a line end answers the line, however the
    // bytes were split.
    EXPECT_EQ("h", host.Input("h"));
    EXPECT_EQ("i", host.Input("i"));
    std::string answer = host.Input("\r");
    EXPECT_TRUE(Contains(answer, "You typed: hi"));
    EXPECT_TRUE(Contains(host.Input("c\r"), "\x1b[1;31m"));
    EXPECT_TRUE(Contains(host.Input("t\r"), "The host's clock says"));
}

TEST(DemoHost, BackspaceEditsTheLine)
{
    DemoHost host;
    host.Input("ab");
    EXPECT_EQ("\b \b", host.Input("\x7f"));
    EXPECT_EQ("\b \b", host.Input("\b\b")) << "one character was left to erase";
    EXPECT_TRUE(Contains(host.Input("x\r"), "You typed: x"));
}

TEST(DemoHost, LogOff)
{
    DemoHost host;
    std::string bye = host.Input("q\rmore");
    EXPECT_TRUE(Contains(bye, "NO CARRIER"));
    EXPECT_FALSE(Contains(bye, "more"));
    EXPECT_TRUE(host.Finished());
}

TEST(DemoHost, LongLinesAreBounded)
{
    DemoHost host;
    std::string typed(200, 'x');
    EXPECT_EQ(72u, host.Input(typed).size());
}

} // namespace
} // namespace yax::demo
