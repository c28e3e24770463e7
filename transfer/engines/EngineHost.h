// What the built-in protocol engines need from the program around them: the line
// layer, the message and progress lines, the file to send and the received-file
// placement. The transfer frame implements it over the serial port, the tests and
// the benchmarks over a bare descriptor. Any of these calls may leave the engine by
// the transfer's abort exception; the engines hold nothing that needs unwinding
// besides their own objects.
#pragma once

#include <cstdint>
#include <string>

namespace yax {

// The result of ReadLine when the line stayed silent.
constexpr int kLineTimeout = -2;

enum class EngineProgress { Reset = 0, Name = 1, Size = 2, Position = 3, Done = 4 };

// What the placement of a received file needs to know besides the information block.
struct ReceivedFileContext {
    std::string PathPrefix;     // the receive path, put in front of the name as sent
    int Conversion = 0;         // ZMODEM ZF0 of the last ZFILE, 0 for YMODEM
    int Management = 0;         // ZMODEM ZF1 of the last ZFILE, 0 for YMODEM
    bool YmodemOnly = false;    // no resume offered: the sender cannot seek
    const char* CheckName = ""; // "CRC32", "CRC16" or "checksum" for the mode line
};

class EngineHost {
public:
    virtual ~EngineHost() = default;

    // ---- Line layer. What is sent may wait in the host until FlushMo, DrainOutput
    // or a read (the engines flush where they expect an answer).
    virtual void SendLine(uint8_t byte) = 0;
    // Queues n bytes as n SendLine calls would, in one call (a subpacket or a block).
    virtual void SendBytes(const uint8_t* bytes, int n)
    {
        for (int i = 0; i < n; ++i)
            SendLine(bytes[i]);
    }
    virtual void FlushMo() = 0;
    virtual void PurgeLine() = 0;
    // The next received byte within the given tenths of a second, or kLineTimeout.
    virtual int ReadLine(int tenths) = 0;
    // Bytes received and not yet read.
    virtual int InCount() = 0;
    // The bytes ReadLine would deliver next that are already here, as one block, without
    // taking them and without waiting: points data at them and returns how many (0 when
    // none are at hand; ReadLine then waits as usual). TakeInput takes the first n of
    // them, as n ReadLine calls would. The engines read runs of plain data this way.
    virtual int PeekInput(const uint8_t*& data)
    {
        (void)data;
        return 0;
    }
    virtual void TakeInput(int n) { (void)n; }
    virtual void SendBreak() = 0;
    virtual void Pause(int ms) = 0;
    // Waits until at most `bytes` of what was sent are still queued ahead of the line,
    // so that a repositioning wastes little; what the host still holds counts as
    // queued, and stays there while it fits.
    virtual void DrainOutput(int bytes) = 0;
    // Puts bytes in front of the input, to be read next.
    virtual void Unget(const uint8_t* bytes, int n) = 0;

    // ---- Messages, already formatted, with their class prefix: ESC 'e' status,
    // ESC 'R' error (use Engine::ReportError for those), none for debug.
    virtual void Message(const char* text) = 0;
    // A garbage character seen while hunting for a header, echoed in verbose mode.
    virtual void EchoGarbage(uint8_t byte) { (void)byte; }
    virtual void Progress(EngineProgress kind, long value, const char* name = nullptr) = 0;

    // ---- The file being sent (one at a time).
    // The size of a file to send without opening it for the transfer, -1 when it
    // cannot be read.
    virtual long SendFileSize(const std::string& name) = 0;
    // Opens for reading; the size, or -1 when it cannot be opened.
    virtual long OpenSend(const std::string& name) = 0;
    // Bytes read, 0 at the end, -1 on a read error.
    virtual int ReadSend(uint8_t* buf, int n) = 0;
    virtual int SeekSend(long position) = 0;
    virtual void CloseSend() = 0;

    // ---- The file being received (one at a time).
    // Places and opens the file an information block names (name, NUL, length
    // text...). 0 when opened (or nothing to open), -1 to skip it.
    virtual int OpenReceived(const uint8_t* block, int length, const ReceivedFileContext& context) = 0;
    // The XMODEM form: the local name is given, no information block exists.
    virtual int OpenReceivedXmodem(const std::string& name) = 0;
    // The length of the existing file when resuming, else 0.
    virtual long ResumePosition() = 0;
    // The announced length, 2,000,000,000 when unknown.
    virtual long ExpectedSize() = 0;
    virtual int WriteReceived(const uint8_t* data, int n) = 0;  // 0 or -1
    virtual bool ReceivedIsOpen() = 0;
    virtual int CloseReceived() = 0;  // 0 or -1
};

} // namespace yax
