#include "transfer/engines/XmodemBlocks.h"

#include "transfer/engines/Crc.h"

#include <cstdio>
#include <cstring>

namespace yax {

std::vector<uint8_t> BuildXmodemBlock(const uint8_t* data, int length, int number, bool crc, uint8_t mask)
{
    std::vector<uint8_t> out;
    out.reserve(static_cast<std::size_t>(length) + 5);
    out.push_back(static_cast<uint8_t>((length == kXmodemLongBlock ? 0x02 : 0x01) & mask));
    out.push_back(static_cast<uint8_t>(number & mask));
    out.push_back(static_cast<uint8_t>((255 - (number & 0xFF)) & mask));
    out.insert(out.end(), data, data + length);
    if (crc) {
        const uint16_t c = Crc16(data, static_cast<std::size_t>(length));
        out.push_back(static_cast<uint8_t>((c >> 8) & mask));
        out.push_back(static_cast<uint8_t>(c & mask));
    } else {
        uint8_t sum = 0;
        for (int i = 0; i < length; ++i)
            sum = static_cast<uint8_t>(sum + data[i]);
        out.push_back(static_cast<uint8_t>(sum & mask));
    }
    return out;
}

std::string SentName(const std::string& localName)
{
    std::string name = localName;
    for (char& ch : name)
        if (ch == ':')
            ch = '\\';
    const auto cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::vector<uint8_t> BuildBlockZero(const std::string& base, long length, int filesLeft, long bytesLeft,
                                    int* infoLength, bool* forceLong)
{
    std::vector<uint8_t> block(kXmodemShortBlock, 0);
    // The name keeps room for its NUL inside the block.
    const std::size_t nameLen = std::min<std::size_t>(base.size(), kXmodemShortBlock - 1);
    std::memcpy(block.data(), base.data(), nameLen);
    std::size_t used = nameLen + 1;
    if (length > 0 && used < kXmodemShortBlock) {
        char text[80];
        const int n = std::snprintf(text, sizeof text, "%ld 0 0 0 %d %ld", length, filesLeft, bytesLeft);
        const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), kXmodemShortBlock - 1 - used);
        std::memcpy(block.data() + used, text, take);
        used += take + 1;
    }
    *infoLength = static_cast<int>(used);
    *forceLong = block[125] != 0;
    if (!*forceLong) {
        const long blocks = (length + 127) / 128;
        block[126] = static_cast<uint8_t>(blocks >> 8);
        block[127] = static_cast<uint8_t>(blocks);
    }
    return block;
}

void PadBlock(uint8_t* buf, int got, int length)
{
    if (got <= 0 || got >= length)
        return;
    std::memset(buf + got, buf[got - 1] == 0x00 ? 0x1A : 0x00, static_cast<std::size_t>(length - got));
}

int ChoppedLength(const uint8_t* buf, int length)
{
    if (length <= 0)
        return length;
    const uint8_t last = buf[length - 1];
    if (last != 0x00 && last != 0x1A)
        return length;
    int i = length - 2;
    while (i > 0 && buf[i] == buf[i + 1])
        --i;
    if (i < 0)
        i = 0;
    return i + 1;
}

} // namespace yax
