// The logfile's state, its opening and closing, and the writer with its BS rule.
#include "capture/Logfile.h"

#include "app/Desktop.h"
#include "app/Platform.h"
#include "capture/LogName.h"
#include "capture/OptionText.h"
#include "options/Options.h"

#include <cstring>

namespace yax {

namespace {

constexpr int kLogOpen = 2;
constexpr char kBs = 0x08;

std::string logTemplate;
std::string logFileName;
bool logNameCut = false;
int logHandle = 0;

// While a batch is open, writes are gathered here and go out together: a receive pass
// records a chunk per line, and one system call per line would cost more than the line.
int batchDepth = 0;
char batch[16384];
int batchFill = 0;

void FlushBatch()
{
    if (batchFill > 0 && logHandle)
        FileWrite(logHandle, batch, batchFill);
    batchFill = 0;
}

void WriteRun(const char* data, int n)
{
    if (batchDepth == 0) {
        FileWrite(logHandle, data, n);
        return;
    }
    if (batchFill + n > static_cast<int>(sizeof batch))
        FlushBatch();
    if (n >= static_cast<int>(sizeof batch)) {
        FileWrite(logHandle, data, n);
        return;
    }
    std::memcpy(batch + batchFill, data, static_cast<std::size_t>(n));
    batchFill += n;
}

void CloseHandle()
{
    FlushBatch();
    if (logHandle) {
        FileClose(logHandle);
        logHandle = 0;
    }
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
    CloseHandle();
    if (open) {
        LogExpandName();
        // A cut name is not the file the user asked for: it could replace another one.
        if (!logNameCut && !logFileName.empty())
            logHandle = FileOpen(LogFilePath(logFileName), Opt.LogAppend ? kOpenAppend : kOpenReplace);
    }
    TheDesktop().Refresh();
    return LogIsOpen();
}

bool LogSetName(const std::string& tmpl)
{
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
        if (stop > run)
            WriteRun(run, static_cast<int>(stop - run));
        if (!bs)
            break;
        FlushBatch();
        if (FileSeek(logHandle, 0, kSeekCurrent) > 0)
            FileSeek(logHandle, -1, kSeekCurrent);
        run = bs + 1;
    }
}

void LogCloseAtExit() { CloseHandle(); }

LogBatch::LogBatch() { ++batchDepth; }

LogBatch::~LogBatch()
{
    if (--batchDepth == 0)
        FlushBatch();
}

} // namespace yax
