// A terminal client that keeps everything in memory: it hands out received bytes from
// a buffer it is given and records what the engine sends, captures, prints and asks of
// the desk. The replay tool, the tests and the benchmarks run the engine with it.
#pragma once

#include "terminal/TerminalClient.h"

#include <cstddef>
#include <string>
#include <vector>

namespace yax {

class MemoryClient : public TerminalClient {
public:
    // The received bytes that ReadByte hands out; the buffer must outlive the reads.
    void SetInput(const char* data, std::size_t n);
    // Bytes left to read.
    std::size_t InputLeft() const { return m_inputSize - m_inputPos; }

    // What the engine did.
    std::string Sent;       // replies and echoed text
    std::string Typed;      // bytes sent with SendByte
    std::string Captured;   // everything given to the capture
    std::string Printed;    // printer output
    int PrinterOpens = 0;
    int PrinterCloses = 0;
    int Bells = 0;
    std::vector<uint32_t> Lamps;  // each SetLamps
    int LampReleases = 0;
    int StatusRefreshes = 0;
    std::vector<bool> NumLock;    // each SetNumLock
    std::vector<std::string> Popups;

    // Settings: whether the printer can be opened; whether captured bytes are kept
    // (a long run discards them so that memory stays flat).
    bool PrinterAvailable = true;
    bool KeepCapture = true;

    int ReadByte() override;
    int PeekReceived(const uint8_t*& data) override;
    void TakeReceived(int n) override;
    void Send(const char* bytes, int n) override { Sent.append(bytes, n); }
    void SendByte(int ch) override { Typed.push_back(static_cast<char>(ch)); }
    void Capture(const char* bytes, int n) override;
    bool OpenPrinter() override;
    void Print(const char* bytes, int n) override { Printed.append(bytes, n); }
    void ClosePrinter() override { ++PrinterCloses; }
    void Bell() override { ++Bells; }
    void SetLamps(uint32_t status) override { Lamps.push_back(status); }
    void ReleaseLamps() override { ++LampReleases; }
    void RefreshStatus() override { ++StatusRefreshes; }
    void SetNumLock(bool on) override { NumLock.push_back(on); }
    void Popup(const char* text, int) override { Popups.emplace_back(text); }

private:
    const char* m_input = nullptr;
    std::size_t m_inputSize = 0;
    std::size_t m_inputPos = 0;
};

} // namespace yax
