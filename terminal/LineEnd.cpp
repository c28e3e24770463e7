// The line-end mapping. In mode 1 the remembered byte is a mark opposite to the byte
// that produced the pair, so that CR LF, LF CR, CR and LF each give one CR LF; in modes
// 2 and 3 it is the byte itself. A dropped byte clears the memory, so CR LF CR LF
// gives two line ends.
#include "terminal/LineEnd.h"

namespace yax {

int LineEndMapper::MapPair(uint8_t ch, int mode, char* out)
{
    const uint8_t other = ch == '\r' ? '\n' : '\r';
    if (mode == 1) {
        if (m_last == ch) {
            m_last = 0;
            return 0;
        }
        out[0] = '\r';
        out[1] = '\n';
        m_last = other;
        return 2;
    }
    if (m_last == other) {
        m_last = 0;
        return 0;
    }
    out[0] = mode == 2 ? '\r' : '\n';
    m_last = ch;
    return 1;
}

} // namespace yax
