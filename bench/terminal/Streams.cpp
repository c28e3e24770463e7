// Generating the benchmark streams.
#include "Streams.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace yax::bench {

namespace {

// xorshift: small, fast and the same on every machine.
class Random {
public:
    uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t m_state = 2463534242u;
};

const char* const kWords[] = {
    "the", "modem", "answered", "at", "2400", "baud", "and", "the", "mailbox", "sent", "its",
    "welcome", "screen", "with", "news", "of", "files", "uploaded", "since", "your", "last",
    "call", "please", "enter", "your", "name", "password", "message", "areas", "conference",
    "download", "zmodem", "protocol", "sysop", "chat", "bulletin", "door", "games", "time",
    "left", "today", "minutes", "goodbye", "thanks", "for", "calling",
};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];

const char* const kColours[] = {
    "\x1b[0;1;33m", "\x1b[36m", "\x1b[1;44;37m", "\x1b[0m", "\x1b[31m", "\x1b[0;32m",
    "\x1b[1;35m", "\x1b[40m", "\x1b[1;34;47m", "\x1b[0;1;31m",
};
constexpr int kColourCount = sizeof kColours / sizeof kColours[0];

// Blocks, shades and box lines of code page 437.
const unsigned char kArt[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xC4, 0xCD, 0xBA, 0xB3,
                              0xC9, 0xBB, 0xC8, 0xBC, 0xDA, 0xBF, 0xC0, 0xD9, 0xFE, 0xF9};
constexpr int kArtCount = sizeof kArt;

} // namespace

std::string PlainStream(std::size_t bytes)
{
    Random random;
    std::string out;
    out.reserve(bytes + 100);
    while (out.size() < bytes) {
        const int width = 10 + random.Below(70);
        std::string line;
        while (static_cast<int>(line.size()) < width) {
            if (!line.empty())
                line += ' ';
            line += kWords[random.Below(kWordCount)];
        }
        line.resize(width);
        out += line;
        out += "\r\n";
    }
    return out;
}

std::string AnsiBbsStream(std::size_t bytes)
{
    Random random;
    std::string out;
    out.reserve(bytes + 200);
    int lines = 0;
    while (out.size() < bytes) {
        if (++lines % 10 == 0) {
            char position[16];
            std::snprintf(position, sizeof position, "\x1b[%d;%dH", 1 + random.Below(24), 1 + random.Below(40));
            out += position;
        }
        int column = 0;
        const int width = 20 + random.Below(60);
        while (column < width) {
            out += kColours[random.Below(kColourCount)];
            const int run = 2 + random.Below(7);
            for (int i = 0; i < run && column < width; ++i, ++column) {
                if (random.Below(3) == 0)
                    out += static_cast<char>(kArt[random.Below(kArtCount)]);
                else
                    out += kWords[random.Below(kWordCount)][0];
            }
        }
        out += "\x1b[K\r\n";
    }
    return out;
}

std::string RegionStream(std::size_t bytes)
{
    Random random;
    std::string out;
    out.reserve(bytes + 100);
    // A status frame above and below, the text scrolling between them; the region is
    // set again now and then, as a full-screen program does after redrawing its frame.
    int lines = 0;
    while (out.size() < bytes) {
        if (lines++ % 500 == 0)
            out += "\x1b[1;1H\x1b[7m mail reader \x1b[0m\x1b[24;1H\x1b[7m more \x1b[0m\x1b[3;21r\x1b[21;1H";
        const int width = 10 + random.Below(70);
        std::string line;
        while (static_cast<int>(line.size()) < width) {
            if (!line.empty())
                line += ' ';
            line += kWords[random.Below(kWordCount)];
        }
        line.resize(width);
        out += line;
        out += "\r\n";
    }
    return out;
}

std::string ShortLineStream(std::size_t bytes)
{
    Random random;
    std::string out;
    out.reserve(bytes + 16);
    while (out.size() < bytes) {
        const std::string_view word = kWords[random.Below(kWordCount)];
        // One to three letters of the word, never past its end ("at", "of").
        out.append(word.substr(0, 1 + random.Below(3)));
        out += "\r\n";
    }
    return out;
}

std::string NamedStream(const std::string& name, std::size_t bytes)
{
    if (name == "plain")
        return PlainStream(bytes);
    if (name == "ansi")
        return AnsiBbsStream(bytes);
    if (name == "region")
        return RegionStream(bytes);
    if (name == "short")
        return ShortLineStream(bytes);
    return {};
}

} // namespace yax::bench
