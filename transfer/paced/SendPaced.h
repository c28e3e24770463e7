// The paced sender: text goes to the line as if it were typed, one character at a time,
// with its line ends converted (AsciiCrToCrLf: every line end as CR LF, else as a single
// CR), paused by the AsciiCharDelay option, echoed to the screen with LocalEcho, while
// whatever the remote side sends back is shown on the terminal and the main thread's
// messages keep being served. The ASCII upload, the chat field and the clipboard send
// commands use it.
#pragma once

#include <functional>

namespace yax {

// Sends count bytes. With abortable, the ASCII upload's abort flag (set by its dialog's
// Cancel) stops the sending after the current character. Returns 0 when the abort flag
// stopped it, 1 when everything was sent, and -1 without sending anything when another
// paced send is still running (a nested call from a message served while sending).
int SendPaced(const char* bytes, int count, bool abortable);

// Whether a paced send is running now.
bool PacedSending();

// The ASCII upload's abort flag.
void SetAsciiAbort(bool on);
bool AsciiAbortSet();

// The pause after the character at index i of a send, in milliseconds, for the byte
// given and the character delay d: 8 d after a CR or LF; otherwise d after every
// character when d is 20 or more, after every even index for 10 to 19, after every
// index that is a multiple of 4 for 1 to 9; 0 without a delay.
int PacedPauseAfter(int index, unsigned char byte, int delayMs);

// How the sender pauses; the program sleeps. Tests install a recorder. nullptr restores
// the sleep.
void SetPacedPause(std::function<void(int ms)> pause);

} // namespace yax
