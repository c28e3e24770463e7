// The packet reader.
#include "plugins/kermit/KermitReader.h"

#include "plugins/kermit/KermitPacket.h"

#include <cstring>
#include <optional>
#include <utility>

namespace yax::kermit {

namespace {

enum class Got { Byte, Soh, Nothing, Cancelled };

Got Next(ByteSource& source, bool sevenBit, int& byte)
{
    byte = source.NextByte();
    if (byte == kNoByte || byte < 0 || byte > 255)
        return Got::Nothing;
    if (sevenBit)
        byte &= 0x7F;
    if (source.Cancelled())
        return Got::Cancelled;
    return byte == kSoh ? Got::Soh : Got::Byte;
}

bool Printable(int c)
{
    return c >= 32 && c <= 126;
}

// Reads n bytes of a packet; anything but Got::Byte stops the packet.
Got ReadBytes(ByteSource& source, bool sevenBit, uint8_t* into, int n)
{
    for (int i = 0; i < n; ++i) {
        int byte = 0;
        const Got got = Next(source, sevenBit, byte);
        if (got != Got::Byte)
            return got;
        into[i] = static_cast<uint8_t>(byte);
    }
    return Got::Byte;
}

ReadResult Stopped(Got got)
{
    return got == Got::Cancelled ? ReadResult::Cancelled : ReadResult::Nothing;
}

// One packet after its mark; nothing when a new mark comes first and the packet starts
// again there.
std::optional<ReadResult> ReadAfterMark(ByteSource& source, int checkType, bool sevenBit, Packet& packet)
{
    packet.Length = 0;
    packet.Data[0] = 0;
    uint8_t header[6];
    if (const Got got = ReadBytes(source, sevenBit, header, 3); got != Got::Byte)
        return got == Got::Soh ? std::nullopt : std::optional(Stopped(got));
    if (!Printable(header[0]) || header[1] < 32 || header[1] > 32 + 63 || !Printable(header[2]))
        return ReadResult::BadPacket;
    const int len = unchar(header[0]);
    packet.Seq = unchar(header[1]);
    packet.Type = static_cast<char>(header[2]);
    int check = CheckLength(checkType);
    // Packets sent before the block check was agreed carry the one-character check.
    if (packet.Type == 'S' || packet.Type == 'I' || (packet.Type == 'N' && len == 3))
        check = 1;
    int headerLength = 3;
    int dataLength = 0;
    if (len == 0) {
        if (const Got got = ReadBytes(source, sevenBit, header + 3, 3); got != Got::Byte)
            return got == Got::Soh ? std::nullopt : std::optional(Stopped(got));
        headerLength = 6;
        if (!Printable(header[3]) || !Printable(header[4]) || !Printable(header[5]))
            return ReadResult::BadPacket;
        uint8_t hcheck[3];
        BlockCheck(header, 5, 1, hcheck);
        if (hcheck[0] != header[5])
            return ReadResult::BadPacket;
        dataLength = unchar(header[3]) * 95 + unchar(header[4]) - check;
    } else {
        dataLength = len - 2 - check;
    }
    if (dataLength < 0 || dataLength > kMaxData)
        return ReadResult::BadPacket;
    uint8_t received[3];
    for (auto [into, n] : {std::pair{packet.Data, dataLength}, std::pair{received, check}})
        if (const Got got = ReadBytes(source, sevenBit, into, n); got != Got::Byte)
            return got == Got::Soh ? std::nullopt : std::optional(Stopped(got));
    packet.Length = dataLength;
    packet.Data[dataLength] = 0;
    // The check covers LEN through the data: the header and data are apart in memory.
    uint8_t all[6 + kMaxData];
    std::memcpy(all, header, static_cast<std::size_t>(headerLength));
    std::memcpy(all + headerLength, packet.Data, static_cast<std::size_t>(dataLength));
    uint8_t computed[3];
    BlockCheck(all, headerLength + dataLength, check, computed);
    if (std::memcmp(computed, received, static_cast<std::size_t>(check)) != 0)
        return ReadResult::BadPacket;
    return ReadResult::Packet;
}

} // namespace

ReadResult ReadPacket(ByteSource& source, int checkType, bool sevenBit, Packet& packet)
{
    // Skip everything up to the packet mark.
    for (;;) {
        int byte = 0;
        const Got got = Next(source, sevenBit, byte);
        if (got == Got::Nothing || got == Got::Cancelled)
            return Stopped(got);
        if (got == Got::Soh)
            break;
    }
    for (;;)
        if (const auto result = ReadAfterMark(source, checkType, sevenBit, packet))
            return *result;
}

} // namespace yax::kermit
