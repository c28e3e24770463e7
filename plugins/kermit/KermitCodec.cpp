// Encoding and decoding of packet data.
#include "plugins/kermit/KermitCodec.h"

namespace yax::kermit {

void EncodeByte(uint8_t byte, int prefix, bool sevenBit, std::string& out)
{
    if (sevenBit) {
        byte &= 0x7F;
        if (byte == '\n') {
            out += static_cast<char>(prefix);
            out += 'M';
            out += static_cast<char>(prefix);
            out += 'J';
            return;
        }
    }
    const int low = byte & 0x7F;
    if (low < 32 || low == 127) {
        out += static_cast<char>(prefix);
        out += static_cast<char>(byte ^ 0x40);
    } else if (low == prefix) {
        out += static_cast<char>(prefix);
        out += static_cast<char>(byte);
    } else {
        out += static_cast<char>(byte);
    }
}

void DecodeData(const uint8_t* data, int n, int prefix, bool sevenBit, std::string& out)
{
    for (int i = 0; i < n; ++i) {
        uint8_t c = data[i];
        if (c == prefix) {
            if (i + 1 >= n)
                break;   // a prefix with nothing after it stands for nothing
            c = data[++i];
            if ((c & 0x7F) != prefix)
                c ^= 0x40;
        }
        if (sevenBit) {
            c &= 0x7F;
            if (c == '\r')
                continue;
        }
        out += static_cast<char>(c);
    }
}

} // namespace yax::kermit
