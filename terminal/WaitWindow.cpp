// Matching received bytes against the script's wait text.
#include "terminal/WaitWindow.h"

#include <algorithm>
#include <cstring>

namespace yax {

char WaitString[kWaitStringSize];
int WaitLength = 0;
int WaitSerial = 0;

bool WaitWindow::Step(uint8_t ch, LineTail& tail)
{
    const int n = std::clamp(WaitLength, 0, kWaitStringSize - 1);
    if (WaitLength != m_lastLength || WaitSerial != m_lastSerial) {
        tail.Clear();
        std::memset(m_window, 0, sizeof m_window);
        m_lastLength = WaitLength;
        m_lastSerial = WaitSerial;
    }
    if (n == 0)
        return false;
    std::memmove(m_window, m_window + 1, n - 1);
    m_window[n - 1] = ch;
    bool satisfied;
    if (n == 1 && WaitString[0] == '\r' && (ch == '\r' || ch == '\n'))
        // Any line end; for a wait for a whole line (second byte CR) only the end of
        // a line that holds something.
        satisfied = WaitString[1] != '\r' || tail.Length() > 0;
    else
        satisfied = std::memcmp(m_window, WaitString, n) == 0;
    if (satisfied)
        WaitLength = 0;
    return satisfied;
}

} // namespace yax
