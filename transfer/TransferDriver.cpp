// The upload and download drivers, their commands and the script's transfers.
#include "transfer/TransferDriver.h"

#include "app/Commands.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "options/Options.h"
#include "resources/StringIds.h"
#include "serial/Port.h"
#include "transfer/LineLayer.h"
#include "transfer/TransferControl.h"
#include "transfer/TransferEngine.h"
#include "transfer/TransferState.h"
#include "transfer/paced/AsciiUpload.h"

#include <cctype>
#include <cstdio>

namespace yax {

namespace {

const char* const kProtocolNames[] = {"", "XMODEM ", "YMODEM ", "ZMODEM "};

std::string Title(int id, int protocol)
{
    char text[160];
    std::snprintf(text, sizeof text, LoadMsg(id), kProtocolNames[protocol]);
    return text;
}

// Hands the line to a transfer: the port driver stops interpreting XON/XOFF, and a
// line with fewer than 8 data bits is switched to 8N1. Undone by the destructor.
class LineForTransfer {
public:
    explicit LineForTransfer(int protocol)
    {
        PortSuspend();
        m_xonXoff = Opt.XonXoff;
        if (m_xonXoff) {
            Opt.XonXoff = 0;
            PortApplySettings();
        }
        if (Opt.DataBits != 8 && protocol >= 1 && protocol <= 3)
            PortSetParams("0-8N1");
    }
    ~LineForTransfer()
    {
        Opt.XonXoff = m_xonXoff;
        PortApplySettings();
        PortResume();
    }
    LineForTransfer(const LineForTransfer&) = delete;
    LineForTransfer& operator=(const LineForTransfer&) = delete;

private:
    int32_t m_xonXoff = 0;
};

bool ProtocolServed(int protocol)
{
    return FindEngineForProtocol(protocol) != nullptr;
}

void PurgeQuietly()
{
    try {
        purgeline();
    } catch (const TransferAbort&) {
    }
}

} // namespace

std::vector<std::string> UploadVector(int protocol)
{
    static const char* const kInvocations[] = {"", "sx", "sb", "sz"};
    if (protocol < 1 || protocol > 3)
        return {};
    std::string flags = "-b";
    if (Opt.XmodemBlock1k == 1024)
        flags += 'k';
    if (Startup.DebugFlags & kDebugTransferVerbose)
        flags += 'v';
    if (protocol == 2)
        flags += 'k';
    return {kInvocations[protocol], flags};
}

std::vector<std::string> DownloadVector(int protocol)
{
    static const char* const kInvocations[] = {"", "rx", "rb", "rz"};
    if (protocol < 1 || protocol > 3)
        return {};
    std::string flags = "-b";
    if (Opt.ChopPads)
        flags += 'C';
    if (Opt.XmodemCrc)
        flags += 'c';
    if (Opt.AlwaysDiscard)
        flags += '0';
    if (Startup.DebugFlags & kDebugTransferVerbose)
        flags += 'v';
    return {kInvocations[protocol], flags};
}

std::string DownloadDirectory()
{
    std::string path = Opt.DownloadPath[0] ? std::string(Opt.DownloadPath) : std::string(".");
    if (path.back() != '/')
        path += '/';
    return path;
}

int UploadFiles(const std::optional<std::string>& name)
{
    const int protocol = Opt.Protocol;
    std::vector<std::string> argv = UploadVector(protocol);
    LineForTransfer line(protocol);
    if (argv.empty() || !ProtocolServed(protocol)) {
        StatusPopup(LoadMsg(kMsgProtocolNotFound), 0);
        return -1;
    }
    if (name && !name->empty()) {
        argv.push_back(*name);
    } else if (protocol == 1) {
        auto chosen = FileOpenDialog(Title(kMsgTitleUploadFile, protocol), Opt.UploadPath);
        if (!chosen || chosen->empty())
            return -1;
        argv.push_back(*chosen);
    } else {
        auto chosen = FileMultiDialog(Title(kMsgTitleUploadFiles, protocol), Opt.UploadPath);
        if (!chosen) {
            PurgeQuietly();
            return -1;
        }
        for (const std::string& file : *chosen)
            if (!file.empty())
                argv.push_back(file);
    }
    if (argv.size() < 3)
        return -1;
    if (protocol == 3) {
        static const uint8_t kStars[] = {'*', '*'};
        PortUnget(kStars, 2);
    }
    return SendMain(argv);
}

int DownloadFiles(const std::optional<std::string>& name)
{
    const int protocol = Opt.Protocol;
    std::vector<std::string> argv = DownloadVector(protocol);
    LineForTransfer line(protocol);
    if (argv.empty() || !ProtocolServed(protocol)) {
        StatusPopup(LoadMsg(kMsgProtocolNotFound), 0);
        return -1;
    }
    if (protocol != 1) {
        argv.push_back(DownloadDirectory());
    } else if (name && !name->empty()) {
        argv.push_back(*name);
    } else {
        auto chosen = FileSaveDialog(Title(kMsgTitleDownloadFile, protocol), Opt.DownloadPath);
        if (!chosen || chosen->empty())
            return -1;
        argv.push_back(*chosen);
    }
    const int result = ReceiveMain(argv);
    if (result != 0)
        PortPutByte(0x0D);
    return result;
}

void CommandUpload() { UploadFiles(std::nullopt); }

void CommandDownload() { DownloadFiles(std::nullopt); }

void CommandAutoDownload()
{
    if (!Opt.AutoTransfer)
        return;
    const int32_t saved = Opt.Protocol;
    Opt.Protocol = 3;
    DownloadFiles(std::string(Opt.DownloadPath));
    Opt.Protocol = saved;
}

void CommandAutoUpload()
{
    if (!Opt.AutoTransfer)
        return;
    const int32_t saved = Opt.Protocol;
    Opt.Protocol = 3;
    static const uint8_t kReady[] = {'*', '*', 0x18, 'B', '0', '1'};
    PortUnget(kReady, 6);
    UploadFiles(std::nullopt);
    Opt.Protocol = saved;
}

bool TransferCommandAvailable(int cmd)
{
    switch (cmd) {
    case CmdUpload:
    case CmdDownload: return ProtocolServed(1) || ProtocolServed(2) || ProtocolServed(3);
    case CmdAutoDownload:
    case CmdAutoUpload: return ProtocolServed(3);
    default: return false;
    }
}

bool ScriptTransfer(bool upload, const std::string& mode, const std::string& argument)
{
    const int32_t protocol = Opt.Protocol, crc = Opt.XmodemCrc, block = Opt.XmodemBlock1k;
    Opt.XmodemCrc = 0;
    Opt.XmodemBlock1k = 128;
    for (char ch : mode) {
        switch (std::tolower(static_cast<unsigned char>(ch))) {
        case 'c': Opt.XmodemCrc = 1; break;
        case 'k': Opt.XmodemBlock1k = 1024; break;
        case 'x': Opt.Protocol = 1; break;
        case 'y': Opt.Protocol = 2; break;
        case 'z': Opt.Protocol = 3; break;
        default: break;
        }
    }
    bool ok = true;
    const std::optional<std::string> name = argument.empty() ? std::nullopt : std::optional<std::string>(argument);
    if (upload && !mode.empty() && std::tolower(static_cast<unsigned char>(mode[0])) == 'a')
        AsciiUpload(name);
    else
        ok = (upload ? UploadFiles(name) : DownloadFiles(name)) == 0;
    Opt.Protocol = protocol;
    Opt.XmodemCrc = crc;
    Opt.XmodemBlock1k = block;
    return ok;
}

} // namespace yax
