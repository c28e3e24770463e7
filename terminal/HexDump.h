// The hex dump view of received bytes: 16 bytes a line as two hexadecimal digits and
// a space each, with a gap after the ninth byte, and the bytes as characters in a
// column at the end of the line. A line's character column is written when the first
// byte of the next line arrives.
#pragma once

#include <cstdint>
#include <string>

namespace yax {

class HexDump {
public:
    // Appends the dump text of n bytes to out.
    void Format(const uint8_t* bytes, int n, std::string& out);
    // The next byte starts a new line.
    void Restart();

private:
    static constexpr int kRestart = 17;

    int m_counter = kRestart;
    std::string m_column;
};

} // namespace yax
