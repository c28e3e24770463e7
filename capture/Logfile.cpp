// The logfile's state, its opening and closing, and the writer with its BS rule.
#include "capture/Logfile.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "capture/Capture.h"
#include "capture/LogName.h"
#include "capture/OptionText.h"
#include "options/Options.h"

#include <cerrno>
#include <cstring>

namespace yax {

namespace {

constexpr int kLogOpen = 2;
constexpr char kBs = 0x08;

std::string logTemplate;
std::string logFileName;
bool logNameCut = false;
int logHandle = 0;
std::string openFailure;

// While a batch is open, writes are gathered here and go out together: a receive pass
// records a chunk per line, and one system call per line would cost more than the line.
int batchDepth = 0;
char batch[16384];
int batchFill = 0;

void WriteFailed(int error);

// Writes n bytes; a write that fails stops logging. Returns whether it went out.
bool WriteOut(const char* data, int n)
{
    errno = 0;
    if (FileWrite(logHandle, data, n) == n)
        return true;
    WriteFailed(errno ? errno : EIO);
    return false;
}

bool FlushBatch()
{
    const int n = batchFill;
    batchFill = 0;
    return n <= 0 || !logHandle || WriteOut(batch, n);
}

bool WriteRun(const char* data, int n)
{
    if (batchDepth == 0)
        return WriteOut(data, n);
    if (batchFill + n > static_cast<int>(sizeof batch) && !FlushBatch())
        return false;
    if (n >= static_cast<int>(sizeof batch))
        return WriteOut(data, n);
    std::memcpy(batch + batchFill, data, static_cast<std::size_t>(n));
    batchFill += n;
    return true;
}

void CloseHandle()
{
    FlushBatch();
    if (logHandle) {
        FileClose(logHandle);
        logHandle = 0;
    }
}

// A write that failed (disk full, the folder removed, the size limit): logging stops,
// so that nothing after the gap is logged as if it followed on, and the user hears
// once why. The status line shows logging off.
void WriteFailed(int error)
{
    const std::string path = LogFilePath(logFileName);
    CloseHandle();
    Opt.LogState = 0;
    StatusPopup("Logging stopped: " + path + ": " + std::strerror(error), 0x50);
    TheDesktop().Refresh();
}

} // namespace

const std::string& LogTemplate() { return logTemplate; }
const std::string& LogFileName() { return logFileName; }
bool LogIsOpen() { return logHandle != 0; }

std::string LogFilePath(const std::string& name)
{
    // An empty LogPath means the program's home (the current directory), not "/".
    std::string dir = OptionText(Opt.LogPath);
    if (dir.empty())
        return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

void LogExpandName()
{
    UpdateClock();
    ExpandedLogName expanded = ExpandLogTemplate(logTemplate, Clock);
    logFileName = std::move(expanded.Name);
    logNameCut = expanded.Cut;
}

bool LogOpenClose(bool open)
{
    // Text gathered for the capture belongs to the log that was open when it came.
    CaptureFlushPending();
    CloseHandle();
    if (open) {
        LogExpandName();
        // A cut name is not the file the user asked for: it could replace another one.
        if (!logNameCut && !logFileName.empty())
            logHandle = FileOpen(LogFilePath(logFileName), Opt.LogAppend ? kOpenAppend : kOpenReplace);
        const int error = logNameCut ? ENAMETOOLONG : logFileName.empty() ? ENOENT : errno;
        openFailure = logHandle ? "" : LogFilePath(logFileName) + ": " + std::strerror(error);
    }
    TheDesktop().Refresh();
    return LogIsOpen();
}

bool LogSetName(const std::string& tmpl)
{
    CaptureFlushPending();
    std::string wanted = tmpl.substr(0, kLogNameMax);
    if (wanted == logTemplate)
        return LogIsOpen();
    CloseHandle();
    logTemplate = wanted;
    bool shouldOpen = Opt.LogState == kLogOpen;
    bool opened = LogOpenClose(shouldOpen);
    if (shouldOpen && !opened) {
        logFileName = "<ERROR>";
        logTemplate.clear();
        Opt.LogState = 0;
    } else if (!shouldOpen) {
        LogExpandName();
    }
    TheDesktop().Refresh();
    return opened;
}

void LogWrite(const char* data, int n)
{
    if (!logHandle || n <= 0)
        return;
    // Runs between BSs go out in one write each; a BS steps back over the last byte
    // written, so the next byte overwrites it.
    const char* run = data;
    const char* end = data + n;
    while (run < end) {
        const char* bs = static_cast<const char*>(std::memchr(run, kBs, static_cast<std::size_t>(end - run)));
        const char* stop = bs ? bs : end;
        if (stop > run && !WriteRun(run, static_cast<int>(stop - run)))
            return;
        if (!bs)
            break;
        if (!FlushBatch())
            return;
        if (FileSeek(logHandle, 0, kSeekCurrent) > 0)
            FileSeek(logHandle, -1, kSeekCurrent);
        run = bs + 1;
    }
}

std::string LogOpenFailure() { return openFailure; }

void LogCloseAtExit()
{
    CaptureFlushPending();
    CloseHandle();
}

LogBatch::LogBatch() { ++batchDepth; }

LogBatch::~LogBatch()
{
    if (--batchDepth == 0)
        FlushBatch();
}

} // namespace yax
