// Telnet negotiation and data framing.
#include "tools/modem/Telnet.h"

namespace yax::modem {

namespace {
std::string Verb(uint8_t verb, uint8_t option)
{
    // Builds the three-byte command IAC, verb, option.
    return std::string{static_cast<char>(Telnet::kIac), static_cast<char>(verb), static_cast<char>(option)};
}
} // namespace

std::string Telnet::Start()
{
    std::string out;
    // Offers both options in each direction and marks every offer pending, so the peer's agreeing
    // reply counts as an answer and is not echoed back; the output is twelve bytes: IAC WILL
    // BINARY, IAC DO BINARY, IAC WILL SGA, IAC DO SGA.
    for (uint8_t option : {kBinary, kSga}) {
        m_offeredLocal[option] = true;
        m_offeredRemote[option] = true;
        out += Verb(kWill, option) + Verb(kDo, option);
    }
    return out;
}

void Telnet::Command(uint8_t verb, uint8_t option, std::string& reply)
{
    // Each side answers a request only when it changes that side's state, so that two
    // agreeing ends never loop.
    switch (verb) {
    case kDo:
        if (Supported(option)) {
            // A WILL goes out only when the option was off and no WILL of ours is awaiting this
            // DO; after Start, a DO BINARY from the peer just turns binary on silently.
            if (!m_local[option] && !m_offeredLocal[option])
                reply += Verb(kWill, option);
            m_local[option] = true;
        } else {
            reply += Verb(kWont, option);
        }
        // Any DO settles a pending offer, whether it was accepted or refused.
        m_offeredLocal[option] = false;
        break;
    case kDont:
        if (m_local[option] && !m_offeredLocal[option])
            reply += Verb(kWont, option);
        m_local[option] = false;
        m_offeredLocal[option] = false;
        break;
    case kWill:
        // The peer may echo for us, though we never offer to echo ourselves; every other
        // unsupported option gets DONT.
        if (Supported(option) || option == kEcho) {
            if (!m_remote[option] && !m_offeredRemote[option])
                reply += Verb(kDo, option);
            m_remote[option] = true;
        } else {
            reply += Verb(kDont, option);
        }
        m_offeredRemote[option] = false;
        break;
    case kWont:
        if (m_remote[option] && !m_offeredRemote[option])
            reply += Verb(kDont, option);
        m_remote[option] = false;
        m_offeredRemote[option] = false;
        break;
    default: break;
    }
}

std::string Telnet::Decode(const std::string& in, std::string& reply)
{
    std::string out;
    for (char ch : in) {
        const auto c = static_cast<uint8_t>(ch);
        switch (m_state) {
        case State::Data:
            // The state persists across calls, so a command split between two reads is completed
            // on the next one.
            if (c == kIac) {
                m_state = State::Iac;
            } else {
                out += ch;
                // A peer outside binary mode sends CR NUL for a bare CR.
                if (c == '\r' && !m_remote[kBinary])
                    m_state = State::Cr;
            }
            break;
        // After a CR a NUL is swallowed, an IAC starts a command, another CR stays in this state
        // and anything else is data; so CR NUL LF yields CR LF.
        case State::Cr:
            m_state = State::Data;
            if (c == 0)
                break;
            if (c == kIac) {
                m_state = State::Iac;
                break;
            }
            out += ch;
            if (c == '\r')
                m_state = State::Cr;
            break;
        case State::Iac:
            m_state = State::Data;
            switch (c) {
            // A doubled IAC is a single data byte 255.
            case kIac: out += ch; break;
            case kWill: m_state = State::Will; break;
            case kWont: m_state = State::Wont; break;
            case kDo: m_state = State::Do; break;
            case kDont: m_state = State::Dont; break;
            case kSb: m_state = State::Sb; break;
            default: break;  // NOP, GA, data mark and the rest carry nothing for us
            }
            break;
        case State::Will: Command(kWill, c, reply); m_state = State::Data; break;
        case State::Wont: Command(kWont, c, reply); m_state = State::Data; break;
        case State::Do: Command(kDo, c, reply); m_state = State::Data; break;
        case State::Dont: Command(kDont, c, reply); m_state = State::Data; break;
        // Subnegotiation bytes are discarded until IAC SE; IAC followed by anything else returns
        // to skipping.
        case State::Sb:
            if (c == kIac)
                m_state = State::SbIac;
            break;
        case State::SbIac: m_state = c == kSe ? State::Data : State::Sb; break;
        }
    }
    return out;
}

std::string Telnet::Encode(const std::string& data) const
{
    std::string out;
    out.reserve(data.size() + 8);
    for (char ch : data) {
        out += ch;
        // For example, "\r\xff" outside local binary mode becomes "\r\0\xff\xff".
        if (static_cast<uint8_t>(ch) == kIac)
            out += ch;
        else if (ch == '\r' && !m_local[kBinary])
            out += '\0';
    }
    return out;
}

} // namespace yax::modem
