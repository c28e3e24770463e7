#include "tests/kermit/KermitTestPackets.h"

#include <memory>

namespace yax::test {

using namespace yax::kermit;

namespace {

class StringSource : public ByteSource {
public:
    explicit StringSource(const std::string& s) : m_s(s) {}
    int NextByte() override { return m_pos < m_s.size() ? static_cast<unsigned char>(m_s[m_pos++]) : kNoByte; }
    bool Cancelled() override { return false; }
    bool AtEnd() const { return m_pos >= m_s.size(); }

private:
    const std::string& m_s;
    std::size_t m_pos = 0;
};

} // namespace

std::string RemotePacket(char type, int seq, const std::string& data, int checkType, bool longOk)
{
    LinkParams link;
    link.Eol = 13;
    link.LongPackets = longOk;
    std::string out;
    BuildPacket(out, link, checkType, seq, type, reinterpret_cast<const uint8_t*>(data.data()),
                static_cast<int>(data.size()));
    return out;
}

std::string RemoteInitData(int maxl, bool extensions, int window)
{
    InitParams p;
    p.MaxLength = maxl;
    p.Timeout = 5;
    p.Eol = 13;
    if (extensions) {
        p.CheckType = 3;
        p.Capabilities = kCapLongPackets;
        p.LongLength = 2000;
        if (window > 1) {
            p.Capabilities |= kCapWindows;
            p.Window = window;
        }
    }
    return EncodeInit(p, extensions);
}

std::vector<SeenPacket> ReadBack(const std::string& bytes, int laterCheck)
{
    std::vector<SeenPacket> seen;
    StringSource source(bytes);
    auto packet = std::make_unique<Packet>();
    bool agreed = false;   // the Send-Init or its ACK went: the agreed check from then on
    while (!source.AtEnd()) {
        const int check = agreed ? laterCheck : 1;
        if (ReadPacket(source, check, false, *packet) != ReadResult::Packet)
            continue;
        agreed = agreed || packet->Type == 'S' || packet->Type == 'Y';
        // The LEN character sits right after the mark; recover it from the data length.
        const int len = packet->Length + 2 + CheckLength(packet->Type == 'S' ? 1 : check);
        seen.push_back({packet->Type, packet->Seq,
                        std::string(reinterpret_cast<const char*>(packet->Data), packet->Length),
                        len <= 94 ? len : 0});
    }
    return seen;
}

} // namespace yax::test
