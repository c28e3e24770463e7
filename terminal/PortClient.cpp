// The terminal client of the program, and the program's terminal.
#include "terminal/PortClient.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "capture/Capture.h"
#include "capture/OptionText.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "terminal/ProgramTerminal.h"
#include "terminal/ReceiveDispatch.h"
#include "terminal/Terminal.h"
#include "terminal/Triggers.h"

#include <memory>

namespace yax {

int PortClient::ReadByte() { return PortGetByte(); }
void PortClient::Send(const char* bytes, int n) { PortWrite(bytes, n); }
void PortClient::SendByte(int ch) { PortPutByte(ch); }
void PortClient::Capture(const char* bytes, int n) { CaptureAppend(bytes, n); }

bool PortClient::OpenPrinter() { return m_printer.Open(OptionText(Opt.Printer)); }
void PortClient::Print(const char* bytes, int n) { m_printer.Write(bytes, n); }
void PortClient::ClosePrinter() { m_printer.Close(); }

void PortClient::Bell() { yax::Bell(); }

void PortClient::SetLamps(uint32_t status)
{
    PortStatus = status;
    TheDesktop().RedrawLamps();
}

void PortClient::ReleaseLamps() { PortStatus &= ~kLampHostControl; }
void PortClient::RefreshStatus() { TheDesktop().Refresh(); }
void PortClient::SetNumLock(bool on) { yax::SetNumLock(on); }

void PortClient::Popup(const char* text, int ms)
{
    // The popup code: seconds in the high nibble, tenths in the low one.
    StatusPopup(text, (ms / 1000) << 4 | (ms % 1000) / 100);
}

namespace {
struct ProgramTerminalParts {
    PortClient Client;
    Terminal Term{Startup.Rows, Startup.Columns, Client};
    ReceiveDispatch Receive{Term, Client};
};
std::unique_ptr<ProgramTerminalParts> parts;
} // namespace

void StartTerminal()
{
    InstallTerminal(nullptr, nullptr);
    parts = std::make_unique<ProgramTerminalParts>();
    parts->Receive.Hooks().WaitSatisfied = [] { ScriptTimer(0); };
    parts->Receive.Hooks().CheckTriggers = [](const char* line, int length) {
        return CheckTriggers(line, length, parts ? &parts->Receive : nullptr);
    };
    InstallTerminal(&parts->Term, &parts->Receive);
}

void StopTerminal()
{
    InstallTerminal(nullptr, nullptr);
    parts.reset();
}

} // namespace yax
