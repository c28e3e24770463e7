// libFuzzer target of the Kermit packet reader and the receive state machine behind
// it: the input is what the line delivers. The first byte chooses the block check and
// 7-bit mode for the bare reader, or runs a whole receive whose files are written
// nowhere; neither may read past a packet buffer, and every packet taken must fit it.
#include "plugins/kermit/KermitReader.h"
#include "plugins/kermit/KermitSession.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace yax::kermit;

const uint8_t* gData = nullptr;
size_t gSize = 0;
size_t gPos = 0;
int gSink = 0;   // a non-null stream that writes nowhere

int NextInput()
{
    return gPos < gSize ? gData[gPos++] : PIP_NO_BYTE;
}

class MemorySource : public ByteSource {
public:
    int NextByte() override { return NextInput(); }
    bool Cancelled() override { return false; }
};

int GetByteWait(int) { return NextInput(); }
int Write(const char*, int) { return 0; }
int PutByte(int) { return 0; }
int Pump() { return 0; }
PipStream Open(const char*, const char* mode, int32_t) { return mode[0] == 'w' ? &gSink : nullptr; }
int Close(PipStream) { return 0; }
uint32_t FileWrite(const void*, uint32_t, uint32_t count, PipStream) { return count; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    gData = data + 1;
    gSize = size - 1;
    gPos = 0;
    if (mode & 0x80) {
        PipHost host{};
        host.version = PIP_VERSION;
        host.getByteWait = GetByteWait;
        host.write = Write;
        host.putByte = PutByte;
        host.pumpMessages = Pump;
        host.fileOpen = Open;
        host.fileClose = Close;
        host.fileWrite = FileWrite;
        KermitSettings settings = DefaultSettings();
        settings.EightBit = mode & 1;
        KermitSession session(host, settings, nullptr);
        session.Receive(mode & 2 ? "NAME" : nullptr);
        return 0;
    }
    MemorySource source;
    auto packet = std::make_unique<Packet>();
    const int check = 1 + (mode % 3);
    while (gPos < gSize) {
        const ReadResult r = ReadPacket(source, check, mode & 8, *packet);
        if (r == ReadResult::Packet && (packet->Length < 0 || packet->Length > kMaxData || packet->Seq < 0
                                        || packet->Seq > 63))
            std::abort();
        if (r == ReadResult::Nothing)
            break;
    }
    return 0;
}
