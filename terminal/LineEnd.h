// The line-end mapping of received text (and of the paced ASCII sender): CR and LF,
// alone or in pairs either way round, become one line end of the chosen kind.
//   mode 0: everything passes unchanged;
//   mode 1: every line end becomes CR LF;
//   mode 2: every line end becomes CR;
//   mode 3: every line end becomes LF.
// The mapper remembers the last byte it was given (LastLineEnd) to fold the second
// byte of a pair; any other byte ends a pair.
#pragma once

#include <cstdint>

namespace yax {

class LineEndMapper {
public:
    // Maps one byte; writes 0, 1 or 2 bytes to out and returns their count.
    int Map(uint8_t ch, int mode, char* out)
    {
        if (mode < 1 || mode > 3 || (ch != '\r' && ch != '\n')) {
            out[0] = static_cast<char>(ch);
            m_last = ch;
            return 1;
        }
        return MapPair(ch, mode, out);
    }
    // A byte that does not go through Map but ends a pair all the same.
    void Note(uint8_t ch) { m_last = ch; }
    uint8_t LastLineEnd() const { return m_last; }
    void Clear() { m_last = 0; }

private:
    int MapPair(uint8_t ch, int mode, char* out);

    uint8_t m_last = 0;
};

} // namespace yax
