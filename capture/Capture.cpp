// The one capture buffer of the program, its lock, and the operations that bring the
// buffer together with the logfile, files, other programs and the browse window.
#include "capture/Capture.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "app/Platform.h"
#include "capture/BrowseLink.h"
#include "capture/CaptureBuffer.h"
#include "app/ExternalPrograms.h"
#include "capture/Logfile.h"
#include "capture/OptionText.h"
#include "capture/TempFile.h"
#include "options/Options.h"
#include "resources/StringIds.h"

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace yax {

namespace {

// The browse window is told of each new line only while the capture holds less.
constexpr std::size_t kNewLineNoticeLimit = 0x4000;
// Largest piece handed to one read or write call.
constexpr std::size_t kFileChunk = 1 << 20;

std::mutex captureLock;
CaptureBuffer buffer;
bool editing = false;

// Runs with the capture lock held: posting does not wait.
void NotifyDiscard(std::size_t moved)
{
    BrowseRequest(kBrowseMoved, static_cast<int>(std::min<std::size_t>(moved, INT_MAX)));
}

// Appends what the file still holds, as much as fits.
void LoadFromHandle(int h)
{
    CaptureFlushPending();
    std::lock_guard lock(captureLock);
    while (buffer.Free() > 0) {
        int got = FileRead(h, buffer.FreeSpace(), static_cast<int>(std::min(buffer.Free(), kFileChunk)));
        if (got <= 0)
            break;
        buffer.CommitRaw(static_cast<std::size_t>(got));
    }
}

} // namespace

namespace {

// What a CaptureBatch has gathered and not yet handed over.
int batchDepth = 0;
char pending[16384];
std::size_t pendingFill = 0;

// The logfile, then the buffer; the browse window hears of a new line.
void Deliver(const char* text, std::size_t n)
{
    LogWrite(text, static_cast<int>(std::min<std::size_t>(n, INT_MAX)));

    BrowseLink* link = TheBrowseLink();
    bool browsing = link && link->Running();
    bool lineEnd = false;
    std::size_t used = 0;
    {
        std::lock_guard lock(captureLock);
        if (!buffer.Allocated())
            return;
        lineEnd = buffer.Append(text, n);
        used = buffer.Used();
    }
    if (browsing && lineEnd && used < kNewLineNoticeLimit)
        BrowseRequest(kBrowseNewLine, 0);
}

} // namespace

void CaptureAppend(const char* text, int len)
{
    if (!text)
        return;
    std::size_t n = len < 0 ? std::strlen(text) : static_cast<std::size_t>(len);
    if (batchDepth > 0) {
        if (n > sizeof pending - pendingFill)
            CaptureFlushPending();
        if (n <= sizeof pending - pendingFill) {
            std::memcpy(pending + pendingFill, text, n);
            pendingFill += n;
            return;
        }
    }
    Deliver(text, n);
}

void CaptureFlushPending()
{
    if (pendingFill == 0)
        return;
    const std::size_t n = pendingFill;
    pendingFill = 0;
    Deliver(pending, n);
}

CaptureBatch::CaptureBatch() { ++batchDepth; }

CaptureBatch::~CaptureBatch()
{
    if (--batchDepth == 0)
        CaptureFlushPending();
}

namespace {
constexpr int32_t kDefaultCaptureSizeK = 128;
} // namespace

std::size_t CaptureCapacityFor(int32_t sizeK)
{
    if (sizeK <= 0)
        return CaptureBuffer::kMinCapacity;
    return static_cast<std::size_t>(sizeK) * 1024;
}

void CaptureResize()
{
    CaptureFlushPending();
    std::size_t capacity = CaptureCapacityFor(Opt.CaptureSizeK);
    bool allocated = true;
    std::size_t kept = 0;
    {
        std::lock_guard lock(captureLock);
        if (!buffer.Allocated() || buffer.Capacity() != capacity) {
            buffer.SetDiscardListener(NotifyDiscard);
            allocated = buffer.Resize(capacity);
            // Without memory for the new size, the buffer keeps the one it has, or
            // starts with the default size; when even that fails the program goes on
            // without a capture (the logfile still gets every byte).
            if (!allocated && buffer.Allocated())
                kept = buffer.Capacity();
            else if (!allocated && buffer.Resize(CaptureCapacityFor(kDefaultCaptureSizeK)))
                kept = buffer.Capacity();
            if (allocated || kept)
                BrowseRequest(kBrowseMoved, 0);
        }
    }
    if (!allocated) {
        MsgError(LoadMsg(kMsgNotEnoughMemory));
        if (!kept)
            return;
        capacity = kept;
    }
    Opt.CaptureSizeK = static_cast<int32_t>(capacity / 1024);
}

void CaptureClear()
{
    CaptureFlushPending();
    // The browse window goes first: it must not wait for the lock while we stop it.
    BrowseStop();
    std::lock_guard lock(captureLock);
    buffer.Clear();
}

bool CaptureSaveTo(const std::string& name)
{
    CaptureFlushPending();
    int h = FileOpen(name, kOpenReplace);
    if (!h)
        return false;
    bool complete = true;
    {
        std::lock_guard lock(captureLock);
        std::size_t done = 0;
        while (done < buffer.Used()) {
            int piece = static_cast<int>(std::min(buffer.Used() - done, kFileChunk));
            if (FileWrite(h, buffer.Data() + done, piece) != piece) {
                complete = false;
                break;
            }
            done += static_cast<std::size_t>(piece);
        }
    }
    FileClose(h);
    return complete;
}

bool CaptureLoad(const std::optional<std::string>& name)
{
    std::string file;
    if (name) {
        file = *name;
    } else {
        auto picked = FileOpenDialog(LoadMsg(kMsgTitleLoadCapture), OptionText(Opt.LogPath));
        if (!picked || picked->empty())
            return false;
        file = *picked;
    }
    int h = FileOpen(file, kOpenRead);
    if (!h) {
        ReportCantOpen(file, errno);
        return false;
    }
    LoadFromHandle(h);
    FileClose(h);
    return true;
}

void CaptureEdit()
{
    CaptureFlushPending();
    // The editor runs inside a nested event loop, from which the command may come again.
    if (editing)
        return;
    std::string temp = MakeTempFile(".txt");
    if (temp.empty())
        return;
    if (CaptureSaveTo(temp)) {
        {
            std::lock_guard lock(captureLock);
            buffer.Mark();
        }
        editing = true;
        bool started = TheDesktop().RunProgram(
            EditorRun(OptionText(Opt.EditorProgram), temp, LoadMsg(kMsgEditorTitle)), true);
        editing = false;
        std::string arrived;
        {
            std::lock_guard lock(captureLock);
            arrived = buffer.TakeSinceMark();
        }
        int h = started ? FileOpen(temp, kOpenRead) : 0;
        const int openError = errno;
        if (!started) {
            StatusPopup(LoadMsg(kMsgCantStartTask), 0);
        } else if (!h) {
            // The edited text is gone; the capture stays as it is.
            ReportCantOpen(temp, openError);
        } else {
            CaptureClear();
            LoadFromHandle(h);
            FileClose(h);
            // Text received while the editor ran follows the edited text.
            std::lock_guard lock(captureLock);
            buffer.Append(arrived.data(), arrived.size());
        }
    }
    ::unlink(temp.c_str());
}

void CapturePrint()
{
    std::string temp = MakeTempFile(".txt");
    if (temp.empty())
        return;
    // The spooler copies the file, so it can go as soon as the spooler has ended.
    if (CaptureSaveTo(temp) && !TheDesktop().RunProgram(PrintRun(OptionText(Opt.Printer), temp), true))
        StatusPopup(LoadMsg(kMsgCantStartTask), 0);
    ::unlink(temp.c_str());
}

long CaptureUsed()
{
    CaptureFlushPending();
    std::lock_guard lock(captureLock);
    return static_cast<long>(buffer.Used());
}

bool CaptureEmpty() { return CaptureUsed() == 0; }

std::size_t CaptureCapacity()
{
    CaptureFlushPending();
    std::lock_guard lock(captureLock);
    return buffer.Capacity();
}

void CaptureFree()
{
    CaptureFlushPending();
    BrowseStop();
    std::lock_guard lock(captureLock);
    buffer.Release();
}

CaptureReader::CaptureReader() : m_lock(captureLock) {}

const char* CaptureReader::Data() const { return buffer.Allocated() ? buffer.Data() : nullptr; }
std::size_t CaptureReader::Size() const { return buffer.Used(); }
std::size_t CaptureReader::Capacity() const { return buffer.Capacity(); }
uint64_t CaptureReader::Dropped() const { return buffer.Dropped(); }

} // namespace yax
