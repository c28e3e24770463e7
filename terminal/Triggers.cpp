/*
 * Compares the tail of the received line with each TriggerTable row by suffix. Rows with a
 * positive code post that command when AutoTransfer is on, and take the frame back from the
 * receive chunk; rows with a negative code set Opt.Baud to the negated code, apply it to the port
 * and refresh the desktop when AutoSpeed is on.
 */
#include "terminal/Triggers.h"

#include "app/Desktop.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "terminal/ReceiveDispatch.h"

#include <cstring>

namespace yax {

const TriggerRow TriggerTable[9] = {
    {"**\x18" "B01", 6, 8078},  // a ZMODEM receiver is ready: automatic upload
    {"**\x18" "B00", 6, 8075},  // a ZMODEM sender asks: automatic download
    {"CONNECT 300", 11, -300},
    {"CONNECT 1200", 12, -1200},
    {"CONNECT 2400", 12, -2400},
    {"CONNECT 4800", 12, -4800},
    {"CONNECT 9600", 12, -9600},
    {"CONNECT 19200", 13, -19200},
    {"CONNECT 38400", 13, -38400},
};

bool CheckTriggers(const char* line, int length, ReceiveDispatch* receive)
{
    bool matched = false;
    for (const TriggerRow& row : TriggerTable) {
        // For "CONNECT 2400" the last 12 bytes of the line are compared; a line shorter than the
        // row never matches.
        const bool endsWith = length >= row.Length && std::memcmp(line + length - row.Length, row.Text, row.Length) == 0;
        if (row.Code > 0) {
            if (endsWith && Opt.AutoTransfer) {
                TheDesktop().PostCommand(row.Code, 0, std::nullopt);
                matched = true;
                if (receive)
                    receive->TakeBackMatching(row.Text, row.Length);
            }
            continue;
        }
        // The rate rows follow the ZMODEM rows, so with AutoSpeed off the loop ends at the first
        // rate row.
        if (!Opt.AutoSpeed)
            break;
        if (endsWith) {
            Opt.Baud = -row.Code;
            PortApplySettings();
            TheDesktop().Refresh();
            matched = true;
        }
    }
    return matched;
}

} // namespace yax
