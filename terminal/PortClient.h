// The program's terminal client: the line is the serial port, the capture is the
// capture buffer and logfile, the printer is the one of the Printer option, and the
// bell, lamps, NumLock and popups go to the desktop. StartTerminal creates the
// program's terminal and receive dispatch with it.
#pragma once

#include "terminal/PrinterStream.h"
#include "terminal/TerminalClient.h"

namespace yax {

class PortClient : public TerminalClient {
public:
    int ReadByte() override;
    int PeekReceived(const uint8_t*& data) override;
    void TakeReceived(int n) override;
    void Send(const char* bytes, int n) override;
    void SendByte(int ch) override;
    void Capture(const char* bytes, int n) override;
    bool OpenPrinter() override;
    void Print(const char* bytes, int n) override;
    void ClosePrinter() override;
    void Bell() override;
    void SetLamps(uint32_t status) override;
    void ReleaseLamps() override;
    void RefreshStatus() override;
    void SetNumLock(bool on) override;
    void Popup(const char* text, int ms) override;

private:
    PrinterStream m_printer;
};

// Creates and installs the program's terminal (Startup.Rows x Startup.Columns) and its
// receive dispatch; StopTerminal releases them at exit.
void StartTerminal();
void StopTerminal();

} // namespace yax
