// The ASCII upload: a text file sent to the remote side with the paced sender, a chunk
// at a time, while a small window shows the name, the size and the bytes sent and offers
// Cancel. Command 8051 (Ctrl+PgUp) and the script's ASCII upload run it.
#pragma once

#include <optional>
#include <string>

namespace yax {

// The window the upload shows while it runs. The program installs its dialog; without
// one the upload runs unseen. Cancel and closing the window call SetAsciiAbort(true).
class AsciiUploadWindow {
public:
    virtual ~AsciiUploadWindow() = default;
    virtual void Open(const std::string& name, long size) = 0;
    virtual void ShowSent(long sent) = 0;
    virtual void Close() = 0;
};

void InstallAsciiUploadWindow(AsciiUploadWindow* window);
// The installed window, nullptr without one.
AsciiUploadWindow* TheAsciiUploadWindow();

// Bytes read and sent per step: by the character delay, or for no delay by the bit rate.
int AsciiChunkSize(int charDelayMs, int baud);

// Sends the file; without a name (or an empty one) the user picks it in AsciiUploadPath.
// Returns the bytes sent.
long AsciiUpload(const std::optional<std::string>& name);

// Command 8051.
void CommandAsciiSend(const std::optional<std::string>& name);

} // namespace yax
