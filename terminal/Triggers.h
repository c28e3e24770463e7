// The received-text trigger table: the ZMODEM start frames, which start an automatic
// download or upload when AutoTransfer is on, and the modems' "CONNECT" messages, which
// set the bit rate when AutoSpeed is on. Checked against the line tail after every
// received character other than CR and LF.
#pragma once

namespace yax {

struct TriggerRow {
    const char* Text;
    int Length;
    int Code;  // > 0 a command to post, < 0 a bit rate
};

extern const TriggerRow TriggerTable[9];

class ReceiveDispatch;

// True when a trigger matched. A matched ZMODEM frame is taken back from the chunk
// being filled (when `receive` is given), so it does not appear on the screen.
bool CheckTriggers(const char* line, int length, ReceiveDispatch* receive);

} // namespace yax
