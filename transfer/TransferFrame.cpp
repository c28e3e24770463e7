// The transfer frame: every protocol transfer runs inside SendMain or ReceiveMain,
// which set the defaults, parse the argument vector, open the window, run the engine
// inside the abort point and close up.
#include "transfer/TransferDriver.h"

#include "app/Dialogs.h"
#include "app/Platform.h"
#include "options/Options.h"
#include "resources/StringIds.h"
#include "serial/Port.h"
#include "transfer/LineLayer.h"
#include "transfer/TransferControl.h"
#include "transfer/TransferEngine.h"
#include "transfer/TransferProgress.h"
#include "transfer/TransferState.h"
#include "transfer/XferFile.h"

#include <cstdio>
#include <sys/stat.h>

namespace yax {

namespace {

void Prepare(const std::vector<std::string>& argv, bool sending)
{
    Transfer = TransferState{};
    Transfer.Sending = sending;
    Transfer.ReceiveTimeout = sending ? 150 : 100;
    const std::string invocation = argv.empty() ? "" : argv[0];
    const std::string family = invocation.substr(0, 2);
    if (family == "sz" || family == "rz") {
        Transfer.ZmodemFamily = true;
    } else if (family == "sb" || family == "rb") {
        Transfer.ZmodemFamily = true;
        Transfer.YmodemOnly = true;
    }
    std::size_t i = 1;
    for (; i < argv.size(); ++i) {
        const std::string& element = argv[i];
        if (element.empty())
            continue;
        if (element[0] != '-')
            break;
        for (char letter : element.substr(1)) {
            switch (letter) {
            case 'b': Transfer.Binary = true; break;
            case 'k':
                if (sending) {
                    Transfer.Block1k = true;
                    Transfer.BlockLength = 1024;
                }
                break;
            case 'v': Transfer.Verbose = 99; break;
            case 'C': if (!sending) Transfer.ChopPads = true; break;
            case 'c': if (!sending) Transfer.XmodemCrc = true; break;
            case '0': if (!sending) Transfer.AlwaysDiscard = true; break;
            case 'g': Transfer.Streaming = true; break;
            default: break;
            }
        }
    }
    if (sending)
        Transfer.Files.assign(argv.begin() + static_cast<long>(i), argv.end());
    else if (i < argv.size())
        Transfer.ReceivePath = argv[i];
    ResetLineLayer();
}

// Closes what an engine left open: a file being received or sent.
void CloseLeftFiles()
{
    if (Transfer.Output) {
        XferClose(Transfer.Output);
        Transfer.Output = nullptr;
    }
    if (Transfer.Input) {
        XferClose(Transfer.Input);
        Transfer.Input = nullptr;
    }
}

// Line-layer work in the closing steps: a Cancel pressed now or a line that is gone no
// longer changes the outcome.
template <typename F>
void Quietly(F work)
{
    try {
        work();
    } catch (const TransferAbort&) {
    }
}

void Failed()
{
    Transfer.ExitCode = kExitFailed;
    Quietly([] { SendCancel(); });
}

void CountAndAnnounce()
{
    int count = 0;
    long total = 0;
    for (const std::string& name : Transfer.Files) {
        struct stat st{};
        if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (st.st_size > 0)
            ++count;
        std::FILE* probe = std::fopen(name.c_str(), "rb");
        if (probe) {
            total += static_cast<long>(st.st_size);
            std::fclose(probe);
        }
    }
    const long baud = Opt.Baud > 0 ? Opt.Baud : 1;
    const long seconds = total * 11 / baud + count * 5L;
    char text[160];
    std::snprintf(text, sizeof text, LoadMsg(kMsgBatchSummary), count, count > 1 ? LoadMsg(kMsgPluralSuffix) : "",
                  total, static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
    TransferMessage(LoadMsg(kMsgTransferStatusFormat), text);
}

int Finish(bool sending)
{
    Quietly([] { CloseLeftFiles(); });
    Quietly([] { flushmo(); });
    int result = Transfer.ExitCode;
    if (sending && Transfer.FilesNotOpened > 0)
        result |= 1;
    if (result != 0)
        Quietly([] { purgeline(); });
    TransferWindowClose();
    return result;
}

int Run(const std::vector<std::string>& argv, bool sending)
{
    Prepare(argv, sending);
    const TransferEngine* engine = FindEngineByInvocation(argv.empty() ? "" : argv[0]);
    if (!engine || !(sending ? engine->Send : engine->Receive)) {
        StatusPopup(LoadMsg(kMsgProtocolNotFound), 0);
        return kExitFailed;
    }
    TransferWindowOpen(sending ? "*UPLOAD" : LoadMsg(kMsgDownloadTitle));
    if (sending && Transfer.ProtocolLetter == 'X')
        Transfer.XmodemMode = true;

    bool aborted = false;
    try {
        if (sending) {
            if (!Transfer.XmodemMode) {
                if (!Transfer.YmodemOnly)
                    PortWrite("rz\r", 3);
                CountAndAnnounce();
                if (!Transfer.YmodemOnly && engine->SendStart)
                    engine->SendStart();
            }
            if (engine->Send() == -1)
                Failed();
        } else {
            if (engine->Receive() == -1)
                Failed();
        }
    } catch (const TransferAbort& abort) {
        aborted = true;
        Transfer.ExitCode = sending && abort.User ? kExitSendAborted : kExitFailed;
        Quietly([] { SendCancel(); });
    } catch (const std::exception& e) {
        // An engine that ran out of memory (or met another fault of its own) fails the
        // transfer rather than the program.
        Quietly([&] { ReportError("%.90s", e.what()); });
        Failed();
    }
    if (!sending && !aborted && Transfer.ExitCode != 0 && !Transfer.ZmodemSeen)
        Quietly([] { SendCancel(); });
    return Finish(sending);
}

} // namespace

int SendMain(const std::vector<std::string>& argv) { return Run(argv, true); }

int ReceiveMain(const std::vector<std::string>& argv) { return Run(argv, false); }

} // namespace yax
