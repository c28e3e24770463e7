// The ASCII upload.
#include "transfer/paced/AsciiUpload.h"

#include "app/Dialogs.h"
#include "app/Platform.h"
#include "options/Options.h"
#include "resources/StringIds.h"
#include "transfer/paced/SendPaced.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

namespace yax {

namespace {

AsciiUploadWindow* installedWindow = nullptr;
constexpr int kLargestChunk = 65;

} // namespace

void InstallAsciiUploadWindow(AsciiUploadWindow* window) { installedWindow = window; }
AsciiUploadWindow* TheAsciiUploadWindow() { return installedWindow; }

int AsciiChunkSize(int charDelayMs, int baud)
{
    if (charDelayMs >= 300)
        return 3;
    if (charDelayMs >= 100)
        return 5;
    if (charDelayMs >= 1)
        return 17;
    if (baud == 300)
        return 8;
    if (baud == 1200)
        return 17;
    return kLargestChunk;
}

long AsciiUpload(const std::optional<std::string>& given)
{
    std::optional<std::string> name = given;
    if (!name || name->empty())
        name = FileOpenDialog(LoadMsg(kMsgTitleAsciiUpload), Opt.AsciiUploadPath);
    if (!name || name->empty())
        return 0;
    const int file = FileOpen(*name, kOpenRead);
    if (file == 0) {
        StatusPopup(std::string(LoadMsg(kMsgCantOpenUploadFile)) + " " + *name + ": " + std::strerror(errno), 0x50);
        return 0;
    }

    SetAsciiAbort(false);
    if (installedWindow) {
        installedWindow->Open(*name, FileSize(file));
        installedWindow->ShowSent(0);
    }
    const int chunk = AsciiChunkSize(Opt.AsciiCharDelay, Opt.Baud);
    std::array<char, kLargestChunk> buf{};
    long sent = 0;
    // A short read is taken as the end only when it returns nothing, so that a file
    // that grows or a pipe that delivers in pieces is still sent whole.
    for (;;) {
        const int n = FileRead(file, buf.data(), chunk);
        if (n <= 0)
            break;
        if (SendPaced(buf.data(), n, true) == 0 || AsciiAbortSet())
            break;
        sent += n;
        if (installedWindow)
            installedWindow->ShowSent(sent);
    }

    if (AsciiAbortSet()) {
        StatusPopup(LoadMsg(kMsgUploadAborted), 0);
        SetAsciiAbort(false);
    }
    FileClose(file);
    if (installedWindow)
        installedWindow->Close();
    AlarmBeep(3);
    return sent;
}

void CommandAsciiSend(const std::optional<std::string>& name) { AsciiUpload(name); }

} // namespace yax
