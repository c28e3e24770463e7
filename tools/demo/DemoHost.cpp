#include "tools/demo/DemoHost.h"

#include <cctype>
#include <ctime>

namespace yax::demo {

namespace {

// Code page 437 line-drawing bytes.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD', kVertical = '\xBA';

std::string Boxed(const std::string& title, int width)
{
    std::string out = "\x1b[1;36m";
    out += kTopLeft + std::string(width, kHorizontal) + kTopRight + "\r\n";
    int pad = width - static_cast<int>(title.size());
    out += kVertical + std::string(pad / 2, ' ') + "\x1b[1;33m" + title + "\x1b[1;36m" +
           std::string(pad - pad / 2, ' ') + kVertical + "\r\n";
    out += kBottomLeft + std::string(width, kHorizontal) + kBottomRight + "\x1b[0m\r\n";
    return out;
}

} // namespace

std::string DemoHost::Greeting() const
{
    return "\x1b[2J\x1b[H" + Boxed("YAX demo host", 40) +
           "\r\nThis line is a pseudo-terminal; the host on its other end is part of YAX.\r\n" + Menu();
}

std::string DemoHost::Menu() const
{
    return "\r\n\x1b[1;32mH\x1b[0m help   \x1b[1;32mT\x1b[0m time   \x1b[1;32mC\x1b[0m colours   "
           "\x1b[1;32mB\x1b[0m blocks   \x1b[1;32mQ\x1b[0m log off\r\n"
           "\x1b[1;37mdemo>\x1b[0m ";
}

std::string DemoHost::Input(const std::string& bytes)
{
    std::string out;
    for (char c : bytes) {
        if (m_finished)
            break;
        if (c == '\r' || c == '\n') {
            out += "\r\n" + Command(m_line);
            m_line.clear();
        } else if (c == '\b' || c == 0x7f) {
            if (!m_line.empty()) {
                m_line.pop_back();
                out += "\b \b";
            }
        } else if (static_cast<unsigned char>(c) >= 0x20 && m_line.size() < 72) {
            m_line += c;
            out += c;
        }
    }
    return out;
}

std::string DemoHost::Command(const std::string& line)
{
    std::string word;
    for (char c : line)
        if (!std::isspace(static_cast<unsigned char>(c)))
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (word == "Q") {
        m_finished = true;
        return "\x1b[1;35mGoodbye.\x1b[0m\r\nNO CARRIER\r\n";
    }
    if (word == "T") {
        char buf[64];
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
        return std::string("The host's clock says ") + buf + "\r\n" + Menu();
    }
    if (word == "C") {
        std::string out;
        for (int bright = 0; bright < 2; ++bright) {
            for (int fg = 30; fg <= 37; ++fg)
                out += "\x1b[" + std::string(bright ? "1;" : "") + std::to_string(fg) + "m colour ";
            out += "\x1b[0m\r\n";
        }
        for (int bg = 40; bg <= 47; ++bg)
            out += "\x1b[" + std::to_string(bg) + "m  " + std::to_string(bg) + "  ";
        return out + "\x1b[0m\r\n" + Menu();
    }
    if (word == "B") {
        std::string out;
        const char shades[] = {'\xB0', '\xB1', '\xB2', '\xDB'};
        for (char s : shades)
            out += "\x1b[1;34m" + std::string(16, s);
        return out + "\x1b[0m\r\n" + Menu();
    }
    if (word == "H" || word == "?" ) {
        return "Type a letter and Enter. Everything else you type is echoed back.\r\n" + Menu();
    }
    if (word.empty())
        return Menu();
    return "You typed: " + line + "\r\n" + Menu();
}

} // namespace yax::demo
