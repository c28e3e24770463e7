// libFuzzer target of the B+ packet reader and the exchanges behind it: the input is
// what the line delivers. The first byte chooses the entry (the reader alone, fresh or
// after DLE 'B'; a whole exchange after DLE 'B'; the ENQ answer followed by reading),
// the check mode and the packet size; the rest is the line. Every wait ends at the end
// of the input, so each run ends; a packet never outgrows its buffer.
#include "plugins/bplus/BPlusEngine.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const uint8_t* g_data = nullptr;
size_t g_size = 0;
size_t g_pos = 0;
int g_files = 0;
char g_file = 0; // any non-null stream

int GetByteWait(int)
{
    return g_pos < g_size ? g_data[g_pos++] : PIP_NO_BYTE;
}
int GetByte() { return GetByteWait(0); }
int ByteReady() { return g_pos < g_size; }
int Write(const char*, int) { return 0; }
int PutByte(int) { return 0; }
int Unget(const char*, int) { return 0; }
int ShowText(const char*, int) { return 0; }
PipStream FileOpen(const char*, const char*, int32_t)
{
    ++g_files;
    return &g_file;
}
int FileClose(PipStream s)
{
    if (s != &g_file || g_files <= 0)
        std::abort(); // closed twice or never opened
    --g_files;
    return 0;
}
int FileSeek(PipStream, int32_t, int) { return 0; }
int32_t FileTell(PipStream) { return 700; }
uint32_t FileWrite(const void*, uint32_t, uint32_t count, PipStream) { return count; }
uint32_t FileRead(void* buf, uint32_t size, uint32_t count, PipStream)
{
    const uint32_t n = size * count < 300 ? size * count : 300;
    std::memset(buf, 'x', n);
    return n;
}
int Pump() { return 0; }
int GetParams(char* b)
{
    std::strcpy(b, "002400-7E1");
    return 0;
}
int SetParams(const char*) { return 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace yax::bplus;
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    g_data = data + 1;
    g_size = size - 1;
    g_pos = 0;
    g_files = 0;

    static PipHost host{};
    host.version = PIP_VERSION;
    host.getByteWait = GetByteWait;
    host.getByte = GetByte;
    host.byteReady = ByteReady;
    host.write = Write;
    host.putByte = PutByte;
    host.unget = Unget;
    host.showText = ShowText;
    host.fileOpen = FileOpen;
    host.fileClose = FileClose;
    host.fileSeek = FileSeek;
    host.fileTell = FileTell;
    host.fileWrite = FileWrite;
    host.fileRead = FileRead;
    host.pumpMessages = Pump;
    host.getLineParams = GetParams;
    host.setLineParams = SetParams;
    std::strcpy(host.downloadPath, "/nonexistent");
    std::strcpy(host.uploadPath, "/nonexistent");

    static Engine engine;
    engine.Attach(&host);
    engine.Configure(1, 1 + (mode >> 5), true);
    engine.ResetForEnq();
    engine.PrepareBuffers();

    switch (mode & 3) {
    case 0:
    case 1:
        while (g_pos < g_size) {
            const ReadResult r = engine.ReadPacket((mode & 1) != 0, (mode & 4) != 0);
            if (engine.ReceivedLength() < 0 || engine.ReceivedLength() > engine.PacketSize())
                std::abort();
            if (r == ReadResult::Failed)
                break;
        }
        break;
    case 2:
        engine.ReceiveAfterLeadIn();
        break;
    case 3:
        engine.AnswerEnq();
        engine.ReceiveAfterLeadIn();
        break;
    }
    if (g_files != 0)
        std::abort(); // a file left open
    return 0;
}
