// The installed terminal and the named operations on it.
#include "terminal/ProgramTerminal.h"

#include "terminal/ReceiveDispatch.h"
#include "terminal/Terminal.h"

namespace yax {

namespace {
Terminal* terminal = nullptr;
ReceiveDispatch* receive = nullptr;
} // namespace

void InstallTerminal(Terminal* t, ReceiveDispatch* r)
{
    terminal = t;
    receive = r;
}

Terminal* TheTerminal() { return terminal; }
ReceiveDispatch* TheReceiveDispatch() { return receive; }

void TermWrite(const char* text, int len)
{
    if (terminal)
        terminal->Write(text, len);
}

void conputs(const char* text, int len)
{
    if (terminal)
        terminal->Conputs(text, len);
}

void TermReset()
{
    if (terminal)
        terminal->Reset();
}

void HexDumpWrite(const char* bytes, int len)
{
    if (terminal)
        terminal->HexDumpWrite(bytes, len);
}

void SetScreenColors(int bg, int fg)
{
    if (terminal)
        terminal->SetScreenColors(bg, fg);
}

void ClearScreen()
{
    if (terminal)
        terminal->ClearScreen();
}

int ProcessReceived()
{
    return receive ? receive->ProcessReceived() : -1;
}

int ReceivePass(const PassLimits& limits)
{
    return receive ? receive->ReceivePass(limits) : -1;
}

bool ReceiveStoppedAtMatch() { return receive && receive->StoppedAtMatch(); }

void FlushReceived()
{
    if (receive)
        receive->FlushReceived();
}

void SendTypedByte(int ch)
{
    if (receive)
        receive->SendTyped(ch);
}

void TakeBackReceived(const char* text, int len)
{
    if (receive)
        receive->TakeBackMatching(text, len);
}

LineTail* TheLineTail()
{
    return receive ? &receive->Tail() : nullptr;
}

int MapLineEnd(int ch, int mode, char* out)
{
    if (receive)
        return receive->LineEnds().Map(static_cast<uint8_t>(ch), mode, out);
    out[0] = static_cast<char>(ch);
    return 1;
}

} // namespace yax
