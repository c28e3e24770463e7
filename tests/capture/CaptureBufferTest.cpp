// The capture store on its own: which bytes it keeps, how a BS erases, the quarter
// discard when it runs full, resizing, raw loading and the tracking of new arrivals.
#include "capture/CaptureBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yax {
namespace {

std::string Contents(const CaptureBuffer& b) { return std::string(b.Data(), b.Used()); }

CaptureBuffer Sized(std::size_t capacity)
{
    CaptureBuffer b;
    EXPECT_TRUE(b.Resize(capacity));
    return b;
}

// A text of n bytes with a recognisable position in every byte.
std::string Numbered(std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += static_cast<char>('A' + i % 26);
    return s;
}

std::vector<std::size_t> discards;
void RecordDiscard(std::size_t moved) { discards.push_back(moved); }

TEST(CaptureBufferBytes, KeepsTextTabEscAndLineEndsOnly)
{
    struct Case {
        const char* what;
        std::string in;
        std::string kept;
    };
    const Case cases[] = {
        {"text", "hello", "hello"},
        {"high bytes", "\x80\xff\xa0", "\x80\xff\xa0"},
        {"line ends", "a\rb\nc\fd", "a\rb\nc\fd"},
        {"tab and esc", "\t\x1b[1m", "\t\x1b[1m"},
        {"bel and nul dropped", std::string("a\a\0b", 4), "ab"},
        {"other controls dropped", "\x01\x02\x0b\x0e\x1a\x1c\x1f\x7f", "\x7f"},
        {"bs erases the last character", "abc\b\bX", "aX"},
        {"bs after a line end does nothing", "ab\r\n\bX", "ab\r\nX"},
        {"bs with nothing stored", "\b\bX", "X"},
        {"bs stops at the line start", "ab\r\ncd\b\b\b\bX", "ab\r\nX"},
        {"bs erases a stored esc too", "ab\x1b\b\bX", "aX"},
    };
    for (const auto& c : cases) {
        CaptureBuffer b = Sized(1024);
        b.Append(c.in.data(), c.in.size());
        EXPECT_EQ(Contents(b), c.kept) << c.what;
        // Fed one byte at a time, the result is the same.
        CaptureBuffer one = Sized(1024);
        for (char ch : c.in)
            one.Append(&ch, 1);
        EXPECT_EQ(Contents(one), c.kept) << c.what << " (byte by byte)";
    }
}

TEST(CaptureBufferBytes, ReportsLineEnds)
{
    const struct {
        const char* in;
        bool lineEnd;
    } cases[] = {{"abc", false}, {"abc\r", true}, {"\n", true}, {"\f", true}, {"\t\x1b", false}};
    for (const auto& c : cases) {
        CaptureBuffer b = Sized(64);
        EXPECT_EQ(b.Append(c.in, std::string(c.in).size()), c.lineEnd) << c.in;
    }
}

TEST(CaptureBufferBytes, EndMarkerFollowsTheContents)
{
    CaptureBuffer b = Sized(64);
    b.Append("abc", 3);
    EXPECT_EQ(std::string(b.Data(), b.Used() + 2), std::string("abc~\0", 5));
    b.Append("\b", 1);
    EXPECT_EQ(std::string(b.Data(), b.Used() + 2), std::string("ab~\0", 4));
}

TEST(CaptureBufferBytes, NothingHappensWithoutABlock)
{
    CaptureBuffer b;
    EXPECT_FALSE(b.Append("a\r", 2));
    EXPECT_EQ(b.Used(), 0u);
}

TEST(CaptureBufferDiscard, FullBufferDropsItsOldestQuarter)
{
    // 1500 bytes into 1 KB: at 1024 the first 256 go, at 1024 again the next 256.
    discards.clear();
    CaptureBuffer b = Sized(1024);
    b.SetDiscardListener(RecordDiscard);
    std::string in = Numbered(1500);
    b.Append(in.data(), in.size());
    EXPECT_EQ(Contents(b), in.substr(1500 - 988));
    EXPECT_EQ(discards, (std::vector<std::size_t>{256, 256}));
    EXPECT_EQ(std::string(b.Data() + b.Used(), 1), "~");
}

TEST(CaptureBufferDiscard, SameResultInSmallPieces)
{
    CaptureBuffer whole = Sized(1024);
    CaptureBuffer pieces = Sized(1024);
    std::string in = Numbered(5000);
    whole.Append(in.data(), in.size());
    for (std::size_t i = 0; i < in.size(); i += 7)
        pieces.Append(in.data() + i, std::min<std::size_t>(7, in.size() - i));
    EXPECT_EQ(Contents(pieces), Contents(whole));
    EXPECT_LT(whole.Used(), whole.Capacity());
    EXPECT_EQ(Contents(whole), in.substr(in.size() - whole.Used()));
}

TEST(CaptureBufferDiscard, BufferFilledExactlyIsNeverLeftFull)
{
    CaptureBuffer b = Sized(16);
    std::string in = Numbered(16);
    b.Append(in.data(), in.size());
    EXPECT_EQ(Contents(b), in.substr(4));
}

TEST(CaptureBufferResize, KeepsTheNewestContents)
{
    struct Case {
        const char* what;
        std::size_t from, held, to;
        std::size_t kept;
    };
    const Case cases[] = {
        {"128 K to 4 K with 100 KB", 128 * 1024, 100 * 1024, 4 * 1024, 3 * 1024},
        {"grow keeps all", 1024, 700, 8192, 700},
        {"shrink that still fits keeps all", 8192, 1000, 1024, 1000},
        {"exactly fits", 8192, 1024, 1024, 1024},
        {"below the minimum", 1024, 500, 0, 12},
        {"empty", 1024, 0, 2048, 0},
    };
    for (const auto& c : cases) {
        CaptureBuffer b = Sized(c.from);
        std::string in = Numbered(c.held);
        b.Append(in.data(), in.size());
        b.Resize(c.to);
        EXPECT_EQ(b.Capacity(), std::max<std::size_t>(c.to, CaptureBuffer::kMinCapacity)) << c.what;
        EXPECT_EQ(Contents(b), in.substr(in.size() - c.kept)) << c.what;
    }
}

TEST(CaptureBufferLoad, RawBytesFillTheFreeSpace)
{
    CaptureBuffer b = Sized(16);
    b.Append("ab", 2);
    ASSERT_EQ(b.Free(), 14u);
    std::string raw("\a\0\bxyz", 6);
    std::copy(raw.begin(), raw.end(), b.FreeSpace());
    b.CommitRaw(raw.size());
    EXPECT_EQ(Contents(b), "ab" + raw);
    b.CommitRaw(100);
    EXPECT_EQ(b.Used(), 16u);
}

TEST(CaptureBufferMark, TracksWhatArrivedSinceTheMark)
{
    struct Case {
        const char* what;
        std::size_t capacity;
        std::string before, after;
        void (*between)(CaptureBuffer&);
        std::string expected;
    };
    const Case cases[] = {
        {"plain arrival", 64, "old\r", "new", nullptr, "new"},
        {"nothing arrived", 64, "old", "", nullptr, ""},
        {"bs into the old text", 64, "old", "\b\bNEW", nullptr, "NEW"},
        {"discard drops old text", 16, "0123456789", "abcdefghij", nullptr, "abcdefghij"},
        {"discard reaches the new text", 16, "0123456789", Numbered(30), nullptr, Numbered(30).substr(18)},
        {"cleared meanwhile", 64, "old", "new", [](CaptureBuffer& b) { b.Clear(); }, "new"},
        {"resized meanwhile", 64, Numbered(40), "xy", [](CaptureBuffer& b) { b.Resize(16); }, "xy"},
    };
    for (const auto& c : cases) {
        CaptureBuffer b = Sized(c.capacity);
        b.Append(c.before.data(), c.before.size());
        b.Mark();
        if (c.between)
            c.between(b);
        b.Append(c.after.data(), c.after.size());
        EXPECT_EQ(b.TakeSinceMark(), c.expected) << c.what;
        EXPECT_EQ(b.TakeSinceMark(), "") << c.what << ": the mark ends when taken";
    }
}

} // namespace
} // namespace yax
