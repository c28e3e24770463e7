// A small host for the built-in demo line: it greets in ANSI colours with line-drawing
// characters, offers a menu and answers what is typed, so the program can be tried
// without a modem or a serial device.
#pragma once

#include <string>

namespace yax::demo {

class DemoHost {
public:
    // The greeting sent when the line comes up.
    std::string Greeting() const;
    // Takes bytes typed on the terminal and returns the host's answer.
    std::string Input(const std::string& bytes);
    bool Finished() const { return m_finished; }

private:
    std::string Menu() const;
    std::string Command(const std::string& line);
    std::string m_line;
    bool m_finished = false;
};

} // namespace yax::demo
