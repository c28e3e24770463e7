// The transfer drivers: what turns a menu command, an automatic ZMODEM start or a
// script command into a protocol transfer. They build the argument vector from the
// options ("sz -bk file..." / "rz -bC path/"), hand the line to the transfer (XON/XOFF
// off, a 7-bit line switched to 8N1) and give it back afterwards.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace yax {

// The argument vectors the drivers build from the options (protocol 1..3); empty for
// another protocol. The send vector's file names and the receive vector's path are not
// included.
std::vector<std::string> UploadVector(int protocol);
std::vector<std::string> DownloadVector(int protocol);
// The receive path: the download directory with a "/" at its end.
std::string DownloadDirectory();

// The drivers: 0 when the transfer succeeded. Without a name the user picks the files.
// A transfer that did not run (no engine for the protocol, dialog cancelled) returns -1.
int UploadFiles(const std::optional<std::string>& name);
int DownloadFiles(const std::optional<std::string>& name);

// The transfer frame: parse the vector, open the window, run the engine inside the
// abort point, close up. Return the exit code (0, 1 or-ed in for unopened files, 128
// failed, 146 send aborted).
int SendMain(const std::vector<std::string>& argv);
int ReceiveMain(const std::vector<std::string>& argv);

// Commands 8077 (upload), 8074 (download), 8075 (automatic ZMODEM download) and 8078
// (automatic ZMODEM upload).
void CommandUpload();
void CommandDownload();
void CommandAutoDownload();
void CommandAutoUpload();
// Whether an engine serves the protocol of the Protocol option value (the upload and
// download commands), or ZMODEM (the automatic ones).
bool TransferCommandAvailable(int cmd);

// The script's upload and download: mode letters c (CRC), k (1024-byte blocks), x, y,
// z (protocol) set the options for the call only. Returns true on success.
bool ScriptTransfer(bool upload, const std::string& mode, const std::string& argument);

} // namespace yax
