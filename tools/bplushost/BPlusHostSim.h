// A B+ host for tests and trials: it plays the online service's side of a session on a
// line (a file descriptor), the way the service started transfers: ENQ, then packets
// led in by DLE 'B'. It negotiates the transport parameters ('+', long or short form),
// then offers one transfer, "TD" (the terminal downloads a file) or "TU" (the terminal
// uploads one), and can put line errors into what it sends. Written from the published
// protocol on its own (its own checks and quoting), so that it does not share the
// terminal's mistakes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace yax::bplushost {

struct HostOptions {
    int Fd = -1;                 // the line (read, and write when OutFd is -1)
    int OutFd = -1;
    bool SendEnq = true;         // start with ENQ and expect DLE '+' '+' DLE '0'
    std::string PlusForm = "long"; // "long", "short" or "none"
    int PlusBytes = 18;          // bytes of the '+' packet sent in the short form (with the type)
    int Ws = 2, Wr = 2, Bs = 4, Cm = 1, Dq = 1;
    uint8_t QuoteSet[8] = {0x14, 0x00, 0xD4, 0x00, 0, 0, 0, 0};

    // "TD": the file to send and the name to give it; "TU": the name to ask for.
    std::string SendFile;
    std::string SendName;
    std::string ReceiveName;
    std::string SavePath;        // where an uploaded file is written
    std::string ExpectFile;      // what an uploaded file must equal
    bool Ascii = false;
    bool SizeInfo = false;       // a "TI" packet with the size before the data
    std::string SizeInfoName;    // the name in the "TI" packet (empty: the NUL is the fourth byte)
    int RestartAfter = 0;        // "Tf" once after this many data packets
    int FailAfter = 0;           // an 'F' packet instead of data packet FailAfter + 1
    std::string FailText = "AHost aborted the transfer";
    int RepeatRequest = 0;       // send the "TD"/"TU" packet this many more times at once

    // Line errors, by data packet number (1-based): how many transmissions are spoiled.
    std::map<int, int> BadCheck;
    std::map<int, int> Drop;
    std::map<int, int> Repeat;
    std::map<int, int> EnqMid;
    std::map<int, int> NakFirst; // receiving: answer this packet with NAK so many times
    int SilentFrom = 0;          // receiving: from this data packet on nothing is answered
    std::map<int, int> LoseAck;  // receiving: the ACK of this packet is not sent (once)

    int TimeoutMs = 10000;
    int Attempts = 10;
};

struct HostReport {
    int ExitStatus = 1;          // 0 ok, 1 protocol failure, 2 file or usage error,
                                 // 3 uploaded file differs, 4 the terminal sent a failure packet
    std::vector<uint8_t> EnqAnswer;
    std::vector<uint8_t> TerminalParams;
    int NaksReceived = 0;
    int EnqAnswersReceived = 0;  // ACKs of nothing outstanding (answers to ENQ, repeats)
    int WrongEnqAnswers = 0;     // answers to ENQ mid-packet naming another packet
    std::string TerminalFailure; // code letter and text of the terminal's 'F' packet
    std::string Log;
};

// Runs one session. Never throws; the report says how it went.
HostReport RunHost(const HostOptions& options);

// Exposed for the tool's own self-checks.
uint8_t HostChecksum(const std::vector<uint8_t>& bytes);
uint16_t HostCrc(const std::vector<uint8_t>& bytes);

} // namespace yax::bplushost
