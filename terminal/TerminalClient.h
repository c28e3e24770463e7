// Everything the terminal engine does outside itself goes through this interface: it
// reads received bytes and sends bytes to the line, feeds the capture, drives the
// printer of print-controller mode, rings the bell, sets the lamps of the status line
// and the keypad's NumLock, and shows a popup. The program routes it to the port, the
// capture and the desktop (PortClient); tests and tools keep everything in memory
// (MemoryClient).
#pragma once

#include <cstdint>

namespace yax {

class TerminalClient {
public:
    virtual ~TerminalClient() = default;

    // The line: the next received byte (0-255, or 256 when none is waiting), a block
    // to send (emulator replies, echo of received text) and one typed byte.
    virtual int ReadByte() = 0;
    // The received bytes waiting, as one block, without taking them: points data at
    // them and returns how many (0: none). TakeReceived(n) then takes the first n of
    // them. A client that cannot show a block hands out one byte at a time.
    virtual int PeekReceived(const uint8_t*& data)
    {
        if (m_held < 0) {
            const int b = ReadByte();
            if (b < 0 || b > 255)
                return 0;
            m_held = b;
        }
        m_heldByte = static_cast<uint8_t>(m_held);
        data = &m_heldByte;
        return 1;
    }
    virtual void TakeReceived(int n)
    {
        if (n > 0)
            m_held = -1;
    }
    virtual void Send(const char* bytes, int n) = 0;
    virtual void SendByte(int ch) = 0;

    // The capture buffer and the logfile.
    virtual void Capture(const char* bytes, int n) = 0;

    // The printer of print-controller mode. OpenPrinter returns whether it opened.
    virtual bool OpenPrinter() = 0;
    virtual void Print(const char* bytes, int n) = 0;
    virtual void ClosePrinter() = 0;

    // The desk: the bell as the Beep option says, the status word of the lamps (the
    // host's LEDs), giving the lamps back to the line's own signals, redrawing the
    // status line, the keypad's NumLock and a transient popup.
    virtual void Bell() = 0;
    virtual void SetLamps(uint32_t status) = 0;
    virtual void ReleaseLamps() = 0;
    virtual void RefreshStatus() = 0;
    virtual void SetNumLock(bool on) = 0;
    virtual void Popup(const char* text, int ms) = 0;

private:
    int m_held = -1;  // the byte PeekReceived read and nobody took yet
    uint8_t m_heldByte = 0;
};

} // namespace yax
