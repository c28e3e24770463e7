// The Capture and Logfile menu commands.
#include "capture/CaptureCommands.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "capture/BrowseLink.h"
#include "capture/Capture.h"
#include "capture/Logfile.h"
#include "capture/OptionText.h"
#include "options/Options.h"
#include "resources/StringIds.h"

namespace yax {

namespace {

constexpr int kLogOpen = 2;

// Logging was asked for and the file did not open: saying "Start logging" would claim
// a log that does not exist.
void ReportOpenFailure()
{
    Opt.LogState = 0;
    StatusPopup(std::string(LoadMsg(kMsgCantOpenFile)) + " " + LogOpenFailure(), 0x50);
    TheDesktop().Refresh();
}

void SetLogState(int state)
{
    Opt.LogState = state;
    bool open = LogOpenClose(state == kLogOpen);
    OptionsModified = true;
    if (state == kLogOpen && !open) {
        ReportOpenFailure();
        return;
    }
    StatusPopup(LoadMsg(open ? kMsgStartLogging : kMsgLoggingSuspended), 0);
    TheDesktop().Refresh();
}

} // namespace

void CommandLogOpen() { SetLogState(kLogOpen); }
void CommandLogClose() { SetLogState(0); }
void CommandLogToggle() { SetLogState(Opt.LogState == 0 ? kLogOpen : 0); }

void CommandLogSetName()
{
    auto picked = FileSaveDialog(LoadMsg(kMsgTitleNameCapture), OptionText(Opt.LogPath));
    if (!picked || picked->empty())
        return;
    // Only the file's own name is taken: the log always lives in LogPath.
    std::string name = picked->substr(picked->find_last_of('/') + 1);
    if (name.empty())
        return;
    LogSetName(name);
    if (LogTemplate().empty())
        return;   // the open failed and logging is off; the name shows "<ERROR>"
    Opt.LogState = kLogOpen;
    if (!LogOpenClose(true))
        ReportOpenFailure();
}

void CommandLogDefaultName() { LogSetName(OptionText(Opt.LogName)); }

void CommandCaptureClear(bool mayAsk)
{
    if (mayAsk && Opt.ConfirmClear && !AskYesNo(LoadMsg(kMsgTitleClearCapture), LoadMsg(kMsgAreYouSure)))
        return;
    CaptureClear();
    StatusPopup(LoadMsg(kMsgCaptureCleared), 0);
    TheDesktop().Refresh();
}

void CommandCaptureLoad()
{
    CaptureLoad(std::nullopt);
    BrowseRequest(kBrowseReloaded, 0);
}

void CommandCapturePrint() { CapturePrint(); }
void CommandCaptureEdit() { CaptureEdit(); }

} // namespace yax
