// The paced sender.
#include "transfer/paced/SendPaced.h"

#include "app/Desktop.h"
#include "app/Platform.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "terminal/ProgramTerminal.h"

#include <utility>

namespace yax {

namespace {

bool abortFlag = false;
bool sending = false;
std::function<void(int)> pauseFunction;

void Pause(int ms)
{
    if (ms <= 0)
        return;
    if (pauseFunction)
        pauseFunction(ms);
    else
        Sleep(ms);
}

// Shows what arrived meanwhile; the receive polling leaves the line alone while the
// sender owns it.
void ShowReceived()
{
    char buf[256];
    int n = 0;
    for (int b = PortGetByte(); b != kNoByte; b = PortGetByte()) {
        buf[n++] = static_cast<char>(b);
        if (n == static_cast<int>(sizeof buf)) {
            TermWrite(buf, n);
            n = 0;
        }
    }
    if (n > 0)
        TermWrite(buf, n);
}

// Sets the flags for the time of one send and puts them back however it ends.
class SendingScope {
public:
    SendingScope() : m_transfer(TransferActive)
    {
        sending = true;
        TransferActive = true;
    }
    ~SendingScope()
    {
        TransferActive = m_transfer;
        sending = false;
    }
    SendingScope(const SendingScope&) = delete;
    SendingScope& operator=(const SendingScope&) = delete;

private:
    bool m_transfer;
};

} // namespace

int PacedPauseAfter(int index, unsigned char byte, int delayMs)
{
    if (delayMs <= 0)
        return 0;
    if (byte == '\r' || byte == '\n')
        return 8 * delayMs;
    if (delayMs >= 20)
        return delayMs;
    if (delayMs >= 10)
        return index % 2 == 0 ? delayMs : 0;
    return index % 4 == 0 ? delayMs : 0;
}

int SendPaced(const char* bytes, int count, bool abortable)
{
    if (sending)
        return -1;
    SendingScope scope;
    const int mode = Opt.AsciiCrToCrLf ? 1 : 2;
    for (int i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        char out[2];
        const int n = MapLineEnd(byte, mode, out);
        for (int k = 0; k < n; ++k)
            PortPutByte(static_cast<unsigned char>(out[k]));
        // The second byte of a line-end pair is dropped and costs no pause.
        if (n > 0)
            Pause(PacedPauseAfter(i, byte, Opt.AsciiCharDelay));
        if (Opt.LocalEcho && n > 0)
            TermWrite(out, n);
        ShowReceived();
        TheDesktop().PumpMessages();
        if (abortable && abortFlag)
            return 0;
    }
    return 1;
}

bool PacedSending() { return sending; }

void SetAsciiAbort(bool on) { abortFlag = on; }
bool AsciiAbortSet() { return abortFlag; }

void SetPacedPause(std::function<void(int ms)> pause) { pauseFunction = std::move(pause); }

} // namespace yax
