// The host record's services. Every pointer and count a plug-in passes is checked
// before use: a plug-in is separately built code, and a bad argument gets a failure
// result, never a crash of the program.
#include "plugins/host/PipHostServices.h"

#include "app/Desktop.h"
#include "app/Dialogs.h"
#include "options/Options.h"
#include "serial/Port.h"
#include "serial/PortState.h"
#include "terminal/ProgramTerminal.h"
#include "transfer/XferFile.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace yax {

namespace {

void* displayAnchor = nullptr;
void* displayFrame = nullptr;

// The streams handed out and not closed yet: a stream the host did not open (or
// closed already) is refused instead of being handed to stdio.
std::set<std::FILE*>& OpenStreams()
{
    static std::set<std::FILE*> streams;
    return streams;
}

std::FILE* Known(PipStream stream)
{
    auto* file = static_cast<std::FILE*>(stream);
    return file && OpenStreams().count(file) ? file : nullptr;
}

// len -1 means up to the NUL; anything else below 0 is no text.
int TextLength(const char* text, int len)
{
    if (!text)
        return 0;
    if (len == -1)
        return static_cast<int>(std::strlen(text));
    return len < 0 ? 0 : len;
}

void ServiceShowChar(int ch)
{
    const char c = static_cast<char>(ch);
    conputs(&c, 1);
}

int ServiceShowText(const char* text, int len)
{
    const int n = TextLength(text, len);
    if (n > 0)
        conputs(text, n);
    return 0;
}

int ServiceByteReady(void) { return PortByteReady() ? 1 : 0; }

int ServiceGetByte(void) { return PortGetByte(); }

int ServiceGetByteWait(int tenths) { return PortGetByteWait(tenths < 0 ? 0 : tenths); }

// A line that held the bytes back past the driver's write time-out (XOFF, CTS, a peer
// or machine that is slow for a moment) is still there: the plug-in's protocol resends
// what did not arrive. Only a line that is gone is final for the plug-in.
int SendResult(int error)
{
    if (error == 0)
        return 0;
    return PortIsOpen() ? 1 : -1;
}

int ServicePutByte(int ch)
{
    const uint8_t byte = static_cast<uint8_t>(ch);
    return SendResult(PortWrite(&byte, 1));
}

int ServiceWrite(const char* data, int len)
{
    const int n = TextLength(data, len);
    if (n == 0)
        return 0;
    return SendResult(PortWrite(data, n));
}

// More than the driver can hold in front of the input is refused as a whole: pushing
// back only part of it would reorder the stream the plug-in reads.
int ServiceUnget(const char* data, int n)
{
    if (!data || n < 0 || n > kPushBackMax || !PortIsOpen())
        return -1;
    PortUnget(reinterpret_cast<const uint8_t*>(data), n);
    return 0;
}

int ServiceSendBreak(void)
{
    if (!PortIsOpen())
        return -1;
    PortSendBreak();
    return 0;
}

int ServiceMsgError(const char* text)
{
    MsgError(text ? text : "");
    return 0;
}

int ServiceMsgInfo(const char* text)
{
    MsgInfo(text ? text : "");
    return 0;
}

PipStream ServiceFileOpen(const char* name, const char* mode, int32_t size)
{
    if (!name || !*name || !mode)
        return nullptr;
    if (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')
        return nullptr;
    std::FILE* file = XferOpen(name, mode, size < 0 ? 0 : size);
    if (file)
        OpenStreams().insert(file);
    return file;
}

int ServiceFileClose(PipStream stream)
{
    std::FILE* file = Known(stream);
    if (!file)
        return -1;
    OpenStreams().erase(file);
    return XferClose(file) == 0 ? 0 : -1;
}

int ServiceFileSeek(PipStream stream, int32_t offset, int whence)
{
    std::FILE* file = Known(stream);
    if (!file || whence < 0 || whence > 2)
        return -1;
    static const int kOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    return XferSeek(file, offset, kOrigins[whence]) == 0 ? 0 : -1;
}

int32_t ServiceFileTell(PipStream stream)
{
    std::FILE* file = Known(stream);
    if (!file)
        return -1;
    const long pos = XferTell(file);
    // The record's position is 32 bits: a larger one cannot be told truthfully.
    return pos < 0 || pos > INT32_MAX ? -1 : static_cast<int32_t>(pos);
}

uint32_t ServiceFileWrite(const void* buffer, uint32_t size, uint32_t count, PipStream stream)
{
    std::FILE* file = Known(stream);
    if (!file || !buffer || size == 0 || count == 0)
        return 0;
    return static_cast<uint32_t>(XferWrite(buffer, size, count, file));
}

uint32_t ServiceFileRead(void* buffer, uint32_t size, uint32_t count, PipStream stream)
{
    std::FILE* file = Known(stream);
    if (!file || !buffer || size == 0 || count == 0)
        return 0;
    return static_cast<uint32_t>(XferRead(buffer, size, count, file));
}

int ServiceFileGetByte(PipStream stream)
{
    std::FILE* file = Known(stream);
    if (!file)
        return -1;
    const int c = XferGetByte(file);
    return c == EOF ? -1 : c;
}

int ServicePumpMessages(void)
{
    TheDesktop().PumpMessages();
    return 0;
}

int ServiceSetLineParams(const char* params)
{
    if (!params || !PortIsOpen())
        return -1;
    PortSetParams(params);
    return 0;
}

// The record promises at least 16 bytes; "%06d-%d%c%d" of any rate the options hold
// fits, and a longer text is cut rather than written past them.
int ServiceGetLineParams(char* buffer)
{
    if (!buffer)
        return -1;
    std::snprintf(buffer, 16, "%s", PortParamString().c_str());
    return 0;
}

int ServiceProfileRead(const char* app, const char* key, void* buffer, int size)
{
    if (!app || !key || !buffer || size < 0)
        return -1;
    const auto value = TheDesktop().ProfileRead(app, key);
    if (!value)
        return -1;
    const int n = static_cast<int>(std::min<std::size_t>(value->size(), static_cast<std::size_t>(size)));
    if (n > 0)
        std::memcpy(buffer, value->data(), static_cast<std::size_t>(n));
    return n;
}

int ServiceProfileWrite(const char* app, const char* key, const void* data, int size)
{
    if (!app || !key || size < 0 || (size > 0 && !data))
        return -1;
    const auto* bytes = static_cast<const uint8_t*>(data);
    TheDesktop().ProfileWrite(app, key, std::vector<uint8_t>(bytes, bytes + size));
    return 0;
}

void ServiceTone(int hz, int ms)
{
    if (hz > 0 && ms > 0)
        TheDesktop().Tone(hz, ms);
}

void CopyPath(char (&to)[PIP_PATH_MAX], const char* from, std::size_t fromSize)
{
    const std::size_t n = strnlen(from, std::min<std::size_t>(fromSize, PIP_PATH_MAX - 1));
    std::memcpy(to, from, n);
    to[n] = 0;
}

} // namespace

void PipFillHost(PipHost* host)
{
    std::memset(host, 0, sizeof *host);
    host->version = PIP_VERSION;
    host->anchor = displayAnchor;
    host->baud = Opt.Baud;
    CopyPath(host->uploadPath, Opt.UploadPath, sizeof Opt.UploadPath);
    CopyPath(host->downloadPath, Opt.DownloadPath, sizeof Opt.DownloadPath);
    host->showChar = ServiceShowChar;
    host->showText = ServiceShowText;
    host->byteReady = ServiceByteReady;
    host->getByte = ServiceGetByte;
    host->getByteWait = ServiceGetByteWait;
    host->putByte = ServicePutByte;
    host->write = ServiceWrite;
    host->unget = ServiceUnget;
    host->sendBreak = ServiceSendBreak;
    host->frameWindow = displayFrame;
    host->msgError = ServiceMsgError;
    host->msgInfo = ServiceMsgInfo;
    host->fileOpen = ServiceFileOpen;
    host->fileClose = ServiceFileClose;
    host->fileSeek = ServiceFileSeek;
    host->fileTell = ServiceFileTell;
    host->fileWrite = ServiceFileWrite;
    host->fileRead = ServiceFileRead;
    host->fileGetByte = ServiceFileGetByte;
    host->pumpMessages = ServicePumpMessages;
    host->setLineParams = ServiceSetLineParams;
    host->getLineParams = ServiceGetLineParams;
    host->profileRead = ServiceProfileRead;
    host->profileWrite = ServiceProfileWrite;
    host->tone = ServiceTone;
}

void PipSetDisplay(void* anchor, void* frameWindow)
{
    displayAnchor = anchor;
    displayFrame = frameWindow;
}

int PipCloseLeftStreams()
{
    int n = 0;
    while (!OpenStreams().empty()) {
        std::FILE* file = *OpenStreams().begin();
        OpenStreams().erase(OpenStreams().begin());
        XferClose(file);
        ++n;
    }
    return n;
}

} // namespace yax
