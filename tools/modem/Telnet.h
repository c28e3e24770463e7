// The telnet side of a dialled Internet connection: option negotiation (binary mode and
// suppress-go-ahead both ways, everything else refused), IAC doubled in data, so that
// an 8-bit transfer crosses the connection unchanged.
#pragma once

#include <cstdint>
#include <string>

namespace yax::modem {

class Telnet {
public:
    static constexpr uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251;
    static constexpr uint8_t kSb = 250, kSe = 240;
    static constexpr uint8_t kBinary = 0, kEcho = 1, kSga = 3;

    // What the connection opens with: our offers.
    std::string Start();
    // Received bytes: returns the data; negotiation answers are appended to reply.
    std::string Decode(const std::string& in, std::string& reply);
    // Data to send: IAC doubled, and a CR followed by NUL while we are not in binary mode.
    std::string Encode(const std::string& data) const;

    bool LocalBinary() const { return m_local[kBinary]; }
    bool RemoteBinary() const { return m_remote[kBinary]; }

private:
    enum class State { Data, Iac, Will, Wont, Do, Dont, Sb, SbIac, Cr };
    static bool Supported(uint8_t option) { return option == kBinary || option == kSga; }
    void Command(uint8_t verb, uint8_t option, std::string& reply);

    State m_state = State::Data;
    bool m_local[256] = {};        // options we do
    bool m_remote[256] = {};       // options the peer does
    bool m_offeredLocal[256] = {};  // WILL sent, answer pending
    bool m_offeredRemote[256] = {}; // DO sent, answer pending
};

} // namespace yax::modem
