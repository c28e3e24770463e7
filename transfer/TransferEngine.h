// Protocol engines and how the transfer frame finds them. An engine is a table entry:
// the frame (SendMain / ReceiveMain) looks it up by the invocation name of the argument
// vector, parses the flags into Transfer, opens the window and calls the entry's Send or
// Receive inside its abort point. The Protocol option's values 1..3 name the entries
// that serve the menu commands; yax-transfer finds entries by their Name.
//
// An engine:
//   - talks to the line only through the line layer (LineLayer.h);
//   - reports through TransferMessage / ReportError / TransferProgress;
//   - opens, reads, writes, seeks and closes files only through the tap-aware layer
//     (XferFile.h), received files through OpenReceivedFile (ReceivedFile.h);
//   - returns 0 or -1, and lets TransferAbort pass.
// Built-in engines are listed in BuiltinEngines.cpp; plug-ins and tests add theirs with
// RegisterTransferEngine.
#pragma once

#include <string>
#include <vector>

namespace yax {

struct TransferEngine {
    const char* Name = "";                 // "zmodem", "xmodem-1k", ...
    int Protocol = 0;                      // the Protocol option value it serves, 0 none
    const char* SendInvocation = "";       // element 0 of a send vector: "sz"
    const char* ReceiveInvocation = "";    // element 0 of a receive vector: "rz"
    const char* ExtraFlags = "";           // letters yax-transfer adds to the flag word
    // The batch send of Transfer.Files: 0, or -1 (the frame then fails the transfer).
    int (*Send)() = nullptr;
    // The receive into Transfer.ReceivePath: 0 or -1.
    int (*Receive)() = nullptr;
    // Run by the frame before a ZMODEM-family send, after the batch estimate (the
    // ZRQINIT of a ZMODEM sender); may be null.
    void (*SendStart)() = nullptr;
    // An engine that runs outside the frame (a plug-in): yax-transfer calls this
    // instead, with the files to send or the directory to receive into; returns the
    // frame's exit code convention (0 success, non-zero failure).
    int (*Direct)(bool send, const std::vector<std::string>& files, const std::string& dir) = nullptr;
};

// Adds an engine; an entry with the name of one already there replaces it.
void RegisterTransferEngine(const TransferEngine& engine);
void UnregisterTransferEngine(const std::string& name);

const TransferEngine* FindEngineByName(const std::string& name);
// By the invocation name ("sz", "rb", ...), preferring entries that serve a Protocol.
const TransferEngine* FindEngineByInvocation(const std::string& invocation);
// The entry serving a Protocol option value (1 XMODEM, 2 YMODEM, 3 ZMODEM), or null.
const TransferEngine* FindEngineForProtocol(int protocol);
std::vector<const TransferEngine*> TransferEngines();

// Defined in BuiltinEngines.cpp: registers the engines built into the program. Runs
// once, at the first lookup.
void RegisterBuiltinEngines();

} // namespace yax
