// The one transfer that can run at a time: its record, shared by the drivers, the
// transfer frame, the line layer, the progress window, the received-file rules and the
// protocol engines. Engines read the flags the frame parsed from the argument vector
// and keep their per-transfer counters here; the frame clears everything at the start
// of every transfer.
#pragma once

#include "app/Platform.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace yax {

// Debug switch bits that concern transfers.
constexpr int kDebugTransferVerbose = 0x40;  // adds "v" to every argument vector
constexpr int kDebugTransferTrace = 0x80;    // hex trace of the engines' bytes

// Window states.
constexpr int TRANSFER_RUNNING = 1;
constexpr int TRANSFER_ABORT_REQUESTED = 2;
constexpr int TRANSFER_ABORTING = 3;

// Exit codes of a transfer.
constexpr int kExitFailed = 128;
constexpr int kExitSendAborted = 146;

// An unknown announced length is kept as this value.
constexpr long kUnknownSize = 2000000000L;

struct TransferState {
    // ---- Window and progress.
    char ProtocolLetter = 0;       // 'X', 'Y' or 'Z'
    std::string Title;             // "UPLOAD ZModem"
    bool WindowOpen = false;
    bool Abortable = false;        // a protocol transfer: Cancel takes the abort path
    int State = 0;                 // TRANSFER_RUNNING ...
    int MessageLines = 0;          // 0..4
    int ErrorCount = 0;            // error messages since the last PROGRESS_RESET
    TimeStamp Start;
    std::string FileName;          // at most 99 characters
    std::string BaseName;
    unsigned long FileSize = 0;    // 0 = unknown
    unsigned long StartPosition = 0;
    bool FirstPositionPending = false;
    int LastPercent = -1;
    int Baud = 0;                  // the rate the estimates use
    int ExitCode = 0;              // 0, kExitFailed or kExitSendAborted

    // ---- Flags parsed from the argument vector, and the transfer defaults.
    bool Sending = false;
    bool ZmodemFamily = false;     // "sz"/"rz", "sb"/"rb"
    bool YmodemOnly = false;       // "sb"/"rb": no ZMODEM handshake
    bool XmodemMode = false;       // a send whose window letter is 'X'
    bool Binary = false;           // "b"
    bool Block1k = false;          // "k"
    bool ChopPads = false;         // "C"
    bool XmodemCrc = false;        // "c"
    bool AlwaysDiscard = false;    // "0"
    bool Streaming = false;        // "g": ask for / accept the streaming request
    int Verbose = 0;               // "v" sets 99
    int ReceiveTimeout = 100;      // tenths of a second: 150 sending, 100 receiving
    int ByteMask = 0xFF;           // and-ed with the framing bytes sent
    int GarbageWindow = 1400;      // added to the bit rate for header hunting
    int BlockLength = 128;         // sending
    bool WantCrc32 = true;         // sending
    std::vector<std::string> Files;  // send: the names after the flags
    std::string ReceivePath;       // receive: the element after the flags

    // ---- What the engines report back to the frame and the placement rules.
    bool ZmodemSeen = false;       // a ZMODEM header arrived in this transfer
    bool LastHeaderCrc32 = false;  // the last ZMODEM header read carried a CRC-32
    bool CrcInUse = false;         // XMODEM/YMODEM: CRC-16 rather than the checksum
    bool ResumeSupported = false;  // the running receiver can start a file at a position
                                   // (ZMODEM); a header seen counts as well
    int RetryCounter = 0;          // shown by ReportError as "Retry %d: "
    int FilesNotOpened = 0;        // send: named files that could not be sent

    // ---- The file being received (see ReceivedFile.h).
    std::string PathPrefix;        // put in front of every received name
    std::string LocalName;
    std::string OpenMode = "wb";   // "wb" or "ab"
    bool ResumeFlag = false;       // appending: the done line says "(resume)"
    long ExpectedSize = kUnknownSize;
    long ResumePosition = 0;       // the length of the file when resuming
    std::FILE* Output = nullptr;   // open through the tap-aware layer
    int Conversion = 0;            // ZF0 of the last ZFILE header
    int Management = 0;            // ZF1 of the last ZFILE header

    // ---- The file being sent, when an engine keeps it here.
    std::FILE* Input = nullptr;
};

extern TransferState Transfer;

} // namespace yax
