// Driving a Hayes-style modem with the command texts of the options: sending a text
// with its pause and control-character codes, the dial command, hanging up, and the
// watch on received text for announcements that change the program's state (the
// ZMODEM start frames and the CONNECT rate).
#pragma once

#include <string>

namespace yax {

// Sends text through the port: "~" pauses 340 ms, "^" and a character send that
// character AND 0x1F ("^M" is a CR), "^^" sends one "^"; everything else as it stands.
void ModemSend(const std::string& text);

// Reads and drops received bytes until none has come for 400 ms (the modem's echo).
void DiscardModemEcho();

// The dial command text: DialPrefix, a blank, the number, DialSuffix and CR.
std::string DialCommandText(const std::string& number);
// Sends the dial command and discards the modem's echo.
void DialCommand(const std::string& number);

// The initialisation string and a CR; nothing when ModemInit is empty.
void ModemInitialize();
// The start-up and option-load rule: initialise unless a valid carrier is up and
// InitWithCarrier is off.
void ModemInitializeIfIdle();

// Hangs up: with DtrHangup by dropping DTR for 500 ms, else by the escape and hang-up
// strings with their guard times. Stops the connection timer.
void HangupLine();

// The rate of a CONNECT message at the end of a received line, once its digits have
// ended: either the line ends there (lineEnded) or one more character came. 0 when the
// line is no such message or the rate is not a line rate the driver uses (CONNECT
// 12000 reports a modulation, not a rate to switch the port to).
long ConnectRateAt(const char* line, int length, bool lineEnded);

// The trigger check after each received character other than CR and LF. True when a
// trigger matched.
bool CheckTriggers(const char* line, int length);
// The end of a received line: a CONNECT message whose digits end with the line.
void CheckTriggersAtLineEnd(const char* line, int length);

// The modem's result words, as the last received line that ended showed one. A dial
// clears it, so that a wait sees only the answer to that dial.
enum class ModemResult { None, Ok, Connect, Ring, NoCarrier, Error, NoDialtone, Busy, NoAnswer };
ModemResult LastModemResult();
void ClearModemResult();
// The result word a received line holds, None for any other line.
ModemResult ModemResultOf(const char* line, int length);

// Hooks the trigger check into the program's receive dispatch.
void InstallModemTriggers();

} // namespace yax
