// Matching the plug-ins' trigger texts against the end of the received line.
#include "plugins/host/PipAutoStart.h"

#include "plugins/host/PipOperations.h"
#include "plugins/host/PipTable.h"
#include "serial/Port.h"
#include "terminal/ProgramTerminal.h"
#include "terminal/ReceiveDispatch.h"

#include <algorithm>
#include <string>

namespace yax {

namespace {

// A transfer started here pumps messages, which could run the receive processing and
// so this function again.
int depth = 0;

bool Matches(const char* tail, const std::string& pattern)
{
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const auto p = static_cast<unsigned char>(pattern[i]);
        const auto c = static_cast<unsigned char>(tail[i]);
        if (p == PIP_MATCH_ANY)
            continue;
        if (p == PIP_MATCH_NUL ? c != 0 : c != p)
            return false;
    }
    return true;
}

bool EndsWith(const char* line, int length, const std::string& trigger)
{
    const int n = static_cast<int>(trigger.size());
    return n > 0 && length >= n && Matches(line + length - n, trigger);
}

} // namespace

int PipAutoStart(const char* line, int length)
{
    if (depth > 0 || PipOperationRunning() || !line)
        return 0;
    ++depth;
    // Called from inside the receive processing: until the operation is over, a file
    // dialog or a message box of the plug-in must not let the receive timer run that
    // processing again, so the line counts as a transfer's from the start.
    const bool wasActive = TransferActive;
    TransferActive = true;
    int taken = 0;
    for (int i = 0; i < PipCount() && taken == 0; ++i) {
        const PipDescriptor& d = PipTable.Slot[i];
        // Read before the transfer: its pipInit and pipCleanup may rewrite them.
        const std::string up = PipUploadTrigger(d);
        const std::string down = PipDownloadTrigger(d);
        if (EndsWith(line, length, up)) {
            PipUpload(i);
            taken = static_cast<int>(up.size());
        } else if (EndsWith(line, length, down)) {
            PipDownload(i);
            taken = static_cast<int>(down.size());
        }
    }
    TransferActive = wasActive;
    --depth;
    return taken;
}

void PipInstallAutoStart()
{
    ReceiveDispatch* receive = TheReceiveDispatch();
    if (!receive)
        return;
    if (PipCount() == 0) {
        PipRemoveAutoStart();
        return;
    }
    // The hook is asked only from the first byte of a trigger on, for as many bytes as
    // the longest trigger has; a trigger that starts with "any byte" is asked always.
    HookWatch watch{false, {}, 0};
    for (int i = 0; i < PipCount(); ++i) {
        for (const std::string& t : {PipUploadTrigger(PipTable.Slot[i]), PipDownloadTrigger(PipTable.Slot[i])}) {
            if (t.empty())
                continue;
            const auto first = static_cast<unsigned char>(t[0]);
            if (first == PIP_MATCH_ANY)
                watch.All = true;
            else
                watch.First[first == PIP_MATCH_NUL ? 0 : first] = true;
            watch.Span = std::max(watch.Span, static_cast<int>(t.size()));
        }
    }
    receive->Hooks().PipAutoStart = PipAutoStart;
    receive->SetWatch(HookOwner::AutoStart, watch);
}

void PipRemoveAutoStart()
{
    if (ReceiveDispatch* receive = TheReceiveDispatch()) {
        receive->Hooks().PipAutoStart = nullptr;
        receive->SetWatch(HookOwner::AutoStart, HookWatch{false, {}, 0});
    }
}

} // namespace yax
