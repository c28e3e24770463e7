#include "tests/kermit/MemoryPipHost.h"

#include <cstring>

namespace yax::test {

MemoryPipHost* MemoryPipHost::Current = nullptr;

namespace {

MemoryPipHost& H()
{
    return *MemoryPipHost::Current;
}

int GetByte()
{
    MemoryPipHost& h = H();
    if (h.BeforeByte)
        h.BeforeByte();
    if (h.InputPos >= h.Input.size())
        return PIP_NO_BYTE;
    return static_cast<unsigned char>(h.Input[h.InputPos++]);
}

int GetByteWait(int)
{
    return GetByte();
}

int ByteReady()
{
    return H().InputPos < H().Input.size() ? 1 : 0;
}

int PutByte(int ch)
{
    H().Output += static_cast<char>(ch);
    return 0;
}

int Write(const char* data, int len)
{
    if (len < 0)
        len = static_cast<int>(std::strlen(data));
    H().Output.append(data, static_cast<std::size_t>(len));
    return 0;
}

int ShowText(const char* text, int len)
{
    if (len < 0)
        len = static_cast<int>(std::strlen(text));
    H().Shown.append(text, static_cast<std::size_t>(len));
    return 0;
}

int Pump()
{
    return 0;
}

PipStream FileOpen(const char* name, const char* mode, int32_t)
{
    if (mode[0] == 'w' && H().Refuse && H().Refuse(name))
        return nullptr;
    return std::fopen(name, mode);
}

int FileClose(PipStream s)
{
    return std::fclose(static_cast<FILE*>(s));
}

int FileSeek(PipStream s, int32_t offset, int whence)
{
    return std::fseek(static_cast<FILE*>(s), offset, whence == 2 ? SEEK_END : whence == 1 ? SEEK_CUR : SEEK_SET);
}

int32_t FileTell(PipStream s)
{
    return static_cast<int32_t>(std::ftell(static_cast<FILE*>(s)));
}

uint32_t FileWrite(const void* buffer, uint32_t size, uint32_t count, PipStream s)
{
    return static_cast<uint32_t>(std::fwrite(buffer, size, count, static_cast<FILE*>(s)));
}

uint32_t FileRead(void* buffer, uint32_t size, uint32_t count, PipStream s)
{
    return static_cast<uint32_t>(std::fread(buffer, size, count, static_cast<FILE*>(s)));
}

int ProfileRead(const char*, const char*, void* buffer, int size)
{
    if (!H().HasProfileItem)
        return -1;
    const int n = std::min(size, static_cast<int>(H().ProfileItem.size()));
    std::memcpy(buffer, H().ProfileItem.data(), static_cast<std::size_t>(n));
    return n;
}

int ProfileWrite(const char*, const char*, const void* data, int size)
{
    H().ProfileItem.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
    H().HasProfileItem = true;
    return 0;
}

int GetLineParams(char* buffer)
{
    std::strcpy(buffer, H().LineParams.c_str());
    return 0;
}

int SetLineParams(const char* params)
{
    H().LastSetParams = params;
    return 0;
}

} // namespace

MemoryPipHost::MemoryPipHost()
{
    Current = this;
    Host.version = PIP_VERSION;
    Host.baud = 115200;
    Host.showText = ShowText;
    Host.byteReady = ByteReady;
    Host.getByte = GetByte;
    Host.getByteWait = GetByteWait;
    Host.putByte = PutByte;
    Host.write = Write;
    Host.pumpMessages = Pump;
    Host.fileOpen = FileOpen;
    Host.fileClose = FileClose;
    Host.fileSeek = FileSeek;
    Host.fileTell = FileTell;
    Host.fileWrite = FileWrite;
    Host.fileRead = FileRead;
    Host.profileRead = ProfileRead;
    Host.profileWrite = ProfileWrite;
    Host.getLineParams = GetLineParams;
    Host.setLineParams = SetLineParams;
}

MemoryPipHost::~MemoryPipHost()
{
    if (Current == this)
        Current = nullptr;
}

} // namespace yax::test
