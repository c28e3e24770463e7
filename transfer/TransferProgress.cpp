// The progress window's model: fields, message lines, slider, estimates and the
// per-file summary line.
#include "transfer/TransferProgress.h"

#include "app/Desktop.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "capture/Capture.h"
#include "options/Options.h"
#include "resources/StringIds.h"
#include "terminal/ProgramTerminal.h"
#include "transfer/LineLayer.h"
#include "transfer/TransferControl.h"
#include "transfer/TransferState.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace yax {

namespace {

constexpr int kMessageMax = 111;   // a formatted message, prefix included
constexpr int kLineKeep = 100;     // a message line scrolled up

TransferWindow* installedWindow = nullptr;
TransferView view;

void SetField(int id, const std::string& text)
{
    switch (id) {
    case kFieldName: view.Name = text; break;
    case kFieldSize: view.Size = text; break;
    case kFieldTransmitted: view.Transmitted = text; break;
    case kFieldTime: view.Time = text; break;
    case kFieldSpeed: view.Speed = text; break;
    default:
        if (id >= kMessageLine0 && id < kMessageLine0 + kMessageLineCount)
            view.Lines[static_cast<std::size_t>(id - kMessageLine0)] = text;
        break;
    }
    if (installedWindow)
        installedWindow->SetText(id, text);
}

void SetSlider(int position)
{
    view.Slider = position;
    if (installedWindow)
        installedWindow->SetSlider(position);
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

void ShowLine(const std::string& text)
{
    if (Transfer.MessageLines < 4) {
        ++Transfer.MessageLines;
        SetField(kMessageLine0 + Transfer.MessageLines, text);
        return;
    }
    for (int i = 0; i < 4; ++i)
        SetField(kMessageLine0 + i, view.Lines[static_cast<std::size_t>(i + 1)].substr(0, kLineKeep));
    SetField(kMessageLine0 + 4, text);
}

void MessageV(const char* format, va_list args)
{
    if (Transfer.State == TRANSFER_ABORTING)
        TransferPoll();
    if (!Transfer.WindowOpen || !format)
        return;
    enum { Status, Error, Debug } kind = Debug;
    bool wrong = false;
    if (format[0] == '\033') {
        if (format[1] == 'e')
            kind = Status;
        else if (format[1] == 'R')
            kind = Error;
        else
            wrong = true, kind = Status;
    }
    if (kind == Error)
        ++Transfer.ErrorCount;
    if (kind == Debug && Transfer.Verbose == 0)
        return;

    std::string shown;
    if (wrong) {
        shown = "<internal: wrong msg>";
    } else {
        char text[kMessageMax + 1];
        std::vsnprintf(text, sizeof text, format, args);
        shown = kind == Debug ? text : text + std::min<std::size_t>(2, std::char_traits<char>::length(text));
    }
    if (Transfer.Verbose != 0) {
        CaptureAppend(shown.c_str(), static_cast<int>(shown.size()));
        CaptureAppend("\r\n", 2);
    }
    if (kind == Debug && Transfer.Verbose < 3)
        return;
    ShowLine(shown);
    if (!shown.empty() && (Startup.DebugFlags & kDebugTransferTrace)) {
        CaptureAppend("\r\n", 2);
        CaptureAppend("USER MSG: ", -1);
        CaptureAppend(shown.c_str(), static_cast<int>(shown.size()));
        CaptureAppend("\r\n", 2);
    }
}

std::string BaseNameOf(const std::string& name)
{
    std::size_t cut = name.find_last_of("/\\:");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

void Position(unsigned long value)
{
    if (Transfer.FirstPositionPending) {
        Transfer.StartPosition = value;
        Transfer.FirstPositionPending = false;
    }
    const unsigned long size = Transfer.FileSize;
    std::string transmitted = size != 0
        ? Format(LoadMsg(kMsgTransmittedField), static_cast<long>(value),
                 static_cast<long>(value < size ? size - value : 0))
        : Format("%ld ", static_cast<long>(value));
    const long e = TransferElapsed();
    std::string time = Format("%02ld:%02ld:%02ld", e / 10 / 3600, (e / 10 % 3600) / 60, e / 10 % 60);
    // A repositioning behind the first position would make the speed negative.
    const unsigned long moved = value > Transfer.StartPosition ? value - Transfer.StartPosition : 0;
    std::string speed = Format(LoadMsg(kMsgSpeedField), static_cast<long>(moved * 10 / static_cast<unsigned long>(e > 0 ? e : 1)));
    if (size != 0) {
        const int percent = static_cast<int>(std::min(value, size) * 100 / size);
        if (percent != Transfer.LastPercent) {
            SetSlider(percent / 2);
            long remaining = 0;
            if (percent >= 3 && moved > 0) {
                const double total = static_cast<double>(e) * static_cast<double>(size - std::min(size, Transfer.StartPosition))
                    / static_cast<double>(moved);
                remaining = (static_cast<long>(total) - e) / 10;
            } else {
                remaining = static_cast<long>(size * 11 / static_cast<unsigned long>(Transfer.Baud > 0 ? Transfer.Baud : 1));
            }
            if (remaining < 0)
                remaining = 0;
            time += Format(LoadMsg(kMsgTimeToGo), remaining / 60, remaining % 60);
            // A minimized window shows the progress in its title; 99 % reads as done.
            if (TheDesktop().MainMinimized())
                TheDesktop().SetTitle(Format("%s (%d%%)", Transfer.BaseName.c_str(), percent == 99 ? 100 : percent));
            Transfer.LastPercent = percent;
        }
    }
    SetField(kFieldTransmitted, transmitted);
    SetField(kFieldTime, time);
    SetField(kFieldSpeed, speed);
}

void Done(long value)
{
    const long e = TransferElapsed();
    const long s = e / 10;
    std::string line = Format("%-20s (%ld chrs, %ld:%02ld min ", Transfer.BaseName.c_str(), value, e / 600, s % 60);
    if (Transfer.ResumeFlag)
        line += " (resume))";
    else
        line += Format("= %ld chrs/sec eff)", value / (s > 0 ? s : 1));
    if (Transfer.ErrorCount != 0)
        line += Format("(%d errors)", Transfer.ErrorCount);
    if (installedWindow)
        installedWindow->FileDone(line);
    line += "\r\n";
    TermWrite(line.c_str(), static_cast<int>(line.size()));
}

} // namespace

const TransferView& CurrentTransferView() { return view; }

void InstallTransferWindow(TransferWindow* window) { installedWindow = window; }

void TransferWindowOpen(const char* titleArgument)
{
    const std::string argument = titleArgument ? titleArgument : "";
    Transfer.Baud = Opt.Baud;
    if (!argument.empty() && argument[0] == '*') {
        char letter = 'X';
        if (Transfer.ZmodemFamily)
            letter = Transfer.YmodemOnly ? 'Y' : 'Z';
        Transfer.ProtocolLetter = letter;
        Transfer.Title = argument.substr(1) + " " + letter + "Modem";
        Transfer.Abortable = true;
    } else {
        Transfer.Title = argument.empty() ? "" : argument.substr(1);
        Transfer.Abortable = false;
    }
    if (Transfer.WindowOpen && installedWindow)
        installedWindow->Close();
    view = TransferView{};
    view.Title = Transfer.Title;
    Transfer.WindowOpen = true;
    if (installedWindow)
        installedWindow->Open(Transfer.Title);
    TheDesktop().PumpMessages();
    MarkTransferStart();
    const std::string banner = "\r\n\r\n" + Transfer.Title + "\r\n\r\n";
    TermWrite(banner.c_str(), static_cast<int>(banner.size()));
    Transfer.MessageLines = 0;
    Transfer.State = TRANSFER_RUNNING;
}

void TransferWindowClose()
{
    try {
        flushmo();
    } catch (const TransferAbort&) {
        // The line is gone or the user pressed Cancel at the very end: nothing is left
        // to stop.
    }
    if (Transfer.WindowOpen) {
        if (Opt.TopAfterTransfer)
            TheDesktop().ActivateMain();
        view.Ending = true;
        if (!installedWindow || installedWindow->Audible())
            AlarmBeep(3);
        // The closing phase: OK or Close end it, Cancel no longer does anything.
        const int state = Transfer.State;
        Transfer.State = state == TRANSFER_ABORTING ? TRANSFER_ABORTING : 0;
        try {
            TransferMessage(LoadMsg(kMsgSelectOkOrWait));
        } catch (const TransferAbort&) {
        }
        if (installedWindow) {
            installedWindow->WaitForEnd(4000);
            installedWindow->Close();
        }
        Transfer.WindowOpen = false;
        Transfer.State = 0;
    }
    TheDesktop().SetTitle(TitleText());
    TermWrite("\n\r", 2);
}

void TransferMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    MessageV(format, args);
    va_end(args);
}

void ReportError(const char* format, ...)
{
    if (Transfer.RetryCounter != 0)
        TransferMessage(LoadMsg(kMsgRetry), Transfer.RetryCounter);
    std::string prefixed = std::string("\033R") + (format ? format : "");
    va_list args;
    va_start(args, format);
    MessageV(prefixed.c_str(), args);
    va_end(args);
}

void TransferProgress(int kind, long value)
{
    TransferPoll();
    if (!Transfer.WindowOpen)
        return;
    switch (kind) {
    case PROGRESS_RESET:
        MarkTransferStart();
        Transfer.FileSize = 0;
        Transfer.FirstPositionPending = true;
        Transfer.ErrorCount = 0;
        Transfer.LastPercent = -1;
        break;
    case PROGRESS_SIZE:
        SetField(kFieldSize, Format("%ld", value));
        Transfer.FileSize = value > 0 ? static_cast<unsigned long>(value) : 0;
        break;
    case PROGRESS_POSITION: Position(value > 0 ? static_cast<unsigned long>(value) : 0); break;
    case PROGRESS_DONE: Done(value); break;
    default: break;
    }
}

void TransferProgressName(const std::string& name)
{
    TransferPoll();
    if (!Transfer.WindowOpen)
        return;
    SetField(kFieldName, name);
    Transfer.FileName = name.substr(0, 99);
    Transfer.BaseName = BaseNameOf(name);
}

} // namespace yax
