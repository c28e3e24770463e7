// The packet reader.
#include "plugins/kermit/KermitReader.h"

#include "plugins/kermit/KermitPacket.h"

#include <cstring>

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

} // namespace

ReadResult ReadPacket(ByteSource& source, int checkType, bool sevenBit, Packet& packet)
{
    int byte = 0;
    // Skip everything up to the packet mark.
    for (;;) {
        const Got got = Next(source, sevenBit, byte);
        if (got == Got::Nothing)
            return ReadResult::Nothing;
        if (got == Got::Cancelled)
            return ReadResult::Cancelled;
        if (got == Got::Soh)
            break;
    }
restart:
    packet.Length = 0;
    packet.Data[0] = 0;
    uint8_t header[6];
    for (int i = 0; i < 3; ++i) {
        const Got got = Next(source, sevenBit, byte);
        if (got == Got::Nothing)
            return ReadResult::Nothing;
        if (got == Got::Cancelled)
            return ReadResult::Cancelled;
        if (got == Got::Soh)
            goto restart;
        header[i] = static_cast<uint8_t>(byte);
    }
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
        for (int i = 3; i < 6; ++i) {
            const Got got = Next(source, sevenBit, byte);
            if (got == Got::Nothing)
                return ReadResult::Nothing;
            if (got == Got::Cancelled)
                return ReadResult::Cancelled;
            if (got == Got::Soh)
                goto restart;
            header[i] = static_cast<uint8_t>(byte);
        }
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
    for (int i = 0; i < dataLength; ++i) {
        const Got got = Next(source, sevenBit, byte);
        if (got == Got::Nothing)
            return ReadResult::Nothing;
        if (got == Got::Cancelled)
            return ReadResult::Cancelled;
        if (got == Got::Soh)
            goto restart;
        packet.Data[i] = static_cast<uint8_t>(byte);
    }
    uint8_t received[3];
    for (int i = 0; i < check; ++i) {
        const Got got = Next(source, sevenBit, byte);
        if (got == Got::Nothing)
            return ReadResult::Nothing;
        if (got == Got::Cancelled)
            return ReadResult::Cancelled;
        if (got == Got::Soh)
            goto restart;
        received[i] = static_cast<uint8_t>(byte);
    }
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

} // namespace yax::kermit
