// The program's one terminal and receive dispatch, and the operations the rest of
// the program calls them by. StartTerminal (PortClient.h) installs the program's own;
// tests and tools may install theirs. Without an installed terminal the operations do
// nothing (ProcessReceived reports that nothing was waiting).
#pragma once

namespace yax {

class Terminal;
class ReceiveDispatch;
class LineTail;
struct PassLimits;

void InstallTerminal(Terminal* terminal, ReceiveDispatch* receive);
Terminal* TheTerminal();
ReceiveDispatch* TheReceiveDispatch();

// The text path into the terminal; len -1 = up to the terminating NUL.
void TermWrite(const char* text, int len);
// Raw text at the cursor: no emulation, no capture.
void conputs(const char* text, int len);
void TermReset();
// len -2 restarts the dump line.
void HexDumpWrite(const char* bytes, int len);
void SetScreenColors(int bg, int fg);
// Command 8151.
void ClearScreen();

// The receive dispatch: ProcessReceived returns -1 when nothing was waiting, else the
// command to run after FlushReceived (command 8010); SendTypedByte is command 8011.
int ProcessReceived();
void FlushReceived();
// Whether the last ProcessReceived stopped at a trigger, an auto-start string or the
// script's wait text.
bool ReceiveStoppedAtMatch();
// A receive pass (ReceiveDispatch::ReceivePass): -1 when nothing was waiting, else the
// command of its last chunk, to be run now.
int ReceivePass(const PassLimits& limits);
void SendTypedByte(int ch);
// For the trigger table: takes a matched trigger back from the chunk being filled.
void TakeBackReceived(const char* text, int len);
// The current received line (the scripts' last line).
LineTail* TheLineTail();
// The line-end mapping shared by the receive path and the paced ASCII sender.
int MapLineEnd(int ch, int mode, char* out);

} // namespace yax
