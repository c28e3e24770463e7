// Formatting of the hex dump.
#include "terminal/HexDump.h"

namespace yax {

void HexDump::Restart()
{
    m_counter = kRestart;
    m_column.clear();
}

void HexDump::Format(const uint8_t* bytes, int n, std::string& out)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < n; ++i) {
        const uint8_t b = bytes[i];
        if (m_counter > 15) {
            if (m_counter == 16) {
                m_column += " |\r\n";
                out += m_column;
            }
            m_counter = 0;
            m_column = " | ";
            out += "| ";
        }
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
        out += ' ';
        m_column += (b >= 32 && b <= 127) ? static_cast<char>(b) : '.';
        if (m_counter == 8) {
            m_column += ' ';
            out += "  ";
        }
        ++m_counter;
    }
}

} // namespace yax
