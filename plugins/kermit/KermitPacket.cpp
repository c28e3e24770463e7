// Block checks, Send-Init parameters and packet assembly.
#include "plugins/kermit/KermitPacket.h"

#include "plugins/kermit/KermitSettings.h"

#include <algorithm>

namespace yax::kermit {

int CheckLength(int type)
{
    return type == 2 ? 2 : type == 3 ? 3 : 1;
}

uint16_t KermitCrc(const uint8_t* bytes, int n)
{
    // CRC-CCITT as Kermit computes it: reflected polynomial 0x8408, initial value 0.
    uint16_t crc = 0;
    for (int i = 0; i < n; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0x8408) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

void BlockCheck(const uint8_t* bytes, int n, int type, uint8_t out[3])
{
    if (type == 3) {
        const uint16_t crc = KermitCrc(bytes, n);
        out[0] = static_cast<uint8_t>(tochar((crc >> 12) & 0x0F));
        out[1] = static_cast<uint8_t>(tochar((crc >> 6) & 0x3F));
        out[2] = static_cast<uint8_t>(tochar(crc & 0x3F));
        return;
    }
    unsigned sum = 0;
    for (int i = 0; i < n; ++i)
        sum += bytes[i];
    if (type == 2) {
        out[0] = static_cast<uint8_t>(tochar((sum >> 6) & 0x3F));
        out[1] = static_cast<uint8_t>(tochar(sum & 0x3F));
        return;
    }
    out[0] = static_cast<uint8_t>(tochar((sum + ((sum & 0xC0) >> 6)) & 0x3F));
}

std::string EncodeInit(const InitParams& mine, bool extensions)
{
    std::string d;
    d += static_cast<char>(tochar(std::min(mine.MaxLength, kMaxNormal)));
    d += static_cast<char>(tochar(mine.Timeout));
    d += static_cast<char>(tochar(mine.PadCount));
    d += static_cast<char>(ctl(mine.PadChar));
    d += static_cast<char>(tochar(mine.Eol));
    d += static_cast<char>(mine.Prefix);
    if (!extensions)
        return d;
    d += 'N';                                   // no eighth-bit prefixing
    d += static_cast<char>('0' + mine.CheckType);
    d += ' ';                                   // no repeat counts
    d += static_cast<char>(tochar(mine.Capabilities));
    d += static_cast<char>(tochar(mine.Window));
    d += static_cast<char>(tochar(mine.LongLength / 95));
    d += static_cast<char>(tochar(mine.LongLength % 95));
    return d;
}

InitParams DecodeInit(const uint8_t* data, int n)
{
    InitParams p;
    auto field = [&](int i) { return i < n ? static_cast<int>(data[i] & 0x7F) : -1; };
    auto number = [&](int i, int fallback, int low, int high) {
        const int c = field(i);
        if (c < 32 || c > 126)
            return fallback;
        const int v = unchar(c);
        return v >= low && v <= high ? v : fallback;
    };
    // A length field of blank or below 10 leaves no room for data: the remote gets
    // packets of at least 10 characters (what every Kermit must accept).
    p.MaxLength = field(0) == ' ' ? 94 : std::max(10, number(0, 94, 0, 94));
    p.Timeout = number(1, 0, 0, 94);
    p.PadCount = number(2, 0, 0, 94);
    const int padc = field(3);
    p.PadChar = padc >= 0 ? ctl(padc) : 0;
    if (!((p.PadChar >= 0 && p.PadChar < 32) || p.PadChar == 127))
        p.PadChar = 0;
    // EOL must be a control character; 0 (or absent) is taken as CR by default, the
    // sender's rule turns a received 0 into LF.
    p.Eol = number(4, 13, 0, 31);
    const int q = field(5);
    p.Prefix = ValidPrefix(q) ? q : '#';
    const int chkt = field(7);
    p.CheckType = chkt >= '1' && chkt <= '3' ? chkt - '0' : 1;
    int i = 9;
    if (field(i) >= 32) {
        p.Capabilities = unchar(field(i));
        while (field(i) >= 32 && (unchar(field(i)) & kCapMore))
            ++i;
        ++i;
        p.Window = number(i, 1, 1, 31);
        const int x1 = number(i + 1, -1, 0, 94);
        const int x2 = number(i + 2, -1, 0, 94);
        if (x1 >= 0 && x2 >= 0)
            p.LongLength = x1 * 95 + x2;
    }
    return p;
}

LinkParams Negotiate(const InitParams& mine, const InitParams& theirs)
{
    LinkParams link;
    link.MaxLength = theirs.MaxLength;
    link.PadCount = theirs.PadCount;
    link.PadChar = theirs.PadChar;
    link.Eol = theirs.Eol == 0 ? 10 : theirs.Eol;
    link.SendPrefix = mine.Prefix;
    link.ReceivePrefix = theirs.Prefix;
    link.CheckType = mine.CheckType == theirs.CheckType ? mine.CheckType : 1;
    if ((mine.Capabilities & kCapWindows) && (theirs.Capabilities & kCapWindows))
        link.Window = std::clamp(std::min(mine.Window, theirs.Window), 1, 31);
    if ((mine.Capabilities & kCapLongPackets) && (theirs.Capabilities & kCapLongPackets)) {
        // A remote that takes long packets but names no length takes 500.
        const int theirsLong = theirs.LongLength > 0 ? theirs.LongLength : 500;
        link.MaxLength = std::max(10, std::min(theirsLong, kMaxLong));
        link.LongPackets = link.MaxLength > kMaxNormal;
        if (!link.LongPackets)
            link.MaxLength = std::min(link.MaxLength, kMaxNormal);
    }
    return link;
}

int DataRoom(const LinkParams& link, int checkType)
{
    if (!link.LongPackets)
        return std::max(4, std::min(link.MaxLength, kMaxNormal) - 8);
    // The extended length counts the data and the check.
    return std::max(1, std::min(link.MaxLength, kMaxLong) - CheckLength(checkType));
}

void BuildPacket(std::string& out, const LinkParams& link, int checkType, int seq, char type, const uint8_t* data,
                 int n)
{
    n = std::clamp(n, 0, kMaxData);
    const int check = CheckLength(checkType);
    out.append(static_cast<std::size_t>(link.PadCount), static_cast<char>(link.PadChar));
    const std::size_t start = out.size();
    out += static_cast<char>(kSoh);
    if (n + 2 + check <= kMaxNormal || !link.LongPackets) {
        out += static_cast<char>(tochar(n + 2 + check));
        out += static_cast<char>(tochar(seq & 63));
        out += type;
    } else {
        const int extended = n + check;
        out += static_cast<char>(tochar(0));
        out += static_cast<char>(tochar(seq & 63));
        out += type;
        out += static_cast<char>(tochar(extended / 95));
        out += static_cast<char>(tochar(extended % 95));
        uint8_t hcheck[3];
        BlockCheck(reinterpret_cast<const uint8_t*>(out.data()) + start + 1, 5, 1, hcheck);
        out += static_cast<char>(hcheck[0]);
    }
    out.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(n));
    uint8_t sum[3];
    BlockCheck(reinterpret_cast<const uint8_t*>(out.data()) + start + 1, static_cast<int>(out.size() - start - 1),
               checkType, sum);
    out.append(reinterpret_cast<const char*>(sum), static_cast<std::size_t>(check));
    out += static_cast<char>(link.Eol);
}

} // namespace yax::kermit
