// The script's wait for received text: WaitString and WaitLength are set by the
// script's wait commands (WaitLength 0: no wait); the receive path shifts every
// received byte into a window of the last WaitLength bytes and reports when the wait
// is satisfied.
#pragma once

#include "terminal/LineTail.h"

#include <cstdint>

namespace yax {

constexpr int kWaitStringSize = 80;
extern char WaitString[kWaitStringSize];
extern int WaitLength;
// Counts the waits begun: a new wait starts with an empty window even when its length
// equals that of the wait before it.
extern int WaitSerial;

class WaitWindow {
public:
    // Takes one received byte (after the high bit is stripped). A change of
    // WaitLength since the previous byte empties the line tail. Returns true when the
    // wait is satisfied; WaitLength is then 0.
    bool Step(uint8_t ch, LineTail& tail);
    // No wait now and none at the previous byte: Step would do nothing.
    bool Idle() const { return WaitLength == 0 && m_lastLength == 0 && m_lastSerial == WaitSerial; }

private:
    uint8_t m_window[kWaitStringSize] = {};
    int m_lastLength = 0;
    int m_lastSerial = 0;
};

} // namespace yax
