// The AT command interpreter and call states of the emulated modem.
#include "tools/modem/HayesModem.h"

#include <cctype>
#include <cstdio>

namespace yax::modem {

namespace {

const char* Word(Result r)
{
    switch (r) {
    case Result::Ok: return "OK";
    case Result::Connect: return "CONNECT";
    case Result::Ring: return "RING";
    case Result::NoCarrier: return "NO CARRIER";
    case Result::Error: return "ERROR";
    case Result::NoDialtone: return "NO DIALTONE";
    case Result::Busy: return "BUSY";
    case Result::NoAnswer: return "NO ANSWER";
    }
    return "ERROR";
}

// The digit code of a result; CONNECT with a rate has codes of its own.
int Digits(Result r, long rate)
{
    if (r == Result::Connect) {
        switch (rate) {
        case 1200: return 5;
        case 2400: return 10;
        case 4800: return 11;
        case 9600: return 12;
        case 19200: return 14;
        case 38400: return 28;
        case 57600: return 18;
        case 115200: return 87;
        default: return 1;
        }
    }
    return static_cast<int>(r);
}

// The number after a command letter (0 when none); advances i past its digits.
int NumberAt(const std::string& s, std::size_t& i)
{
    int n = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && n < 100000)
        n = n * 10 + (s[i++] - '0');
    return n;
}

} // namespace

HayesModem::HayesModem(Io io, std::vector<NumberEntry> table) : m_io(std::move(io)), m_table(std::move(table))
{
    Reset();
}

void HayesModem::Reset()
{
    m_s.fill(0);
    m_s[2] = '+';
    m_s[3] = '\r';
    m_s[4] = '\n';
    m_s[5] = '\b';
    m_s[6] = 2;
    m_s[7] = 50;
    m_s[8] = 2;
    m_s[12] = 50;
    m_echo = true;
    m_verbose = true;
    m_quiet = false;
    m_andC = 1;
    m_andD = 2;
    SetCarrier(Connected());
}

void HayesModem::SetCarrier(bool on)
{
    const bool shown = m_andC == 0 ? true : on;
    if (shown != m_carrier) {
        m_carrier = shown;
        if (m_io.Carrier)
            m_io.Carrier(shown);
    }
}

void HayesModem::Send(Result r, long rate)
{
    if (m_quiet)
        return;
    std::string text;
    if (m_verbose) {
        text = std::string("\r\n") + Word(r);
        if (r == Result::Connect && rate > 0)
            text += " " + std::to_string(rate);
        text += "\r\n";
    } else {
        text = std::to_string(Digits(r, rate)) + "\r";
    }
    m_io.ToTerminal(text);
}

void HayesModem::FromTerminal(const std::string& bytes, long long nowMs)
{
    for (char c : bytes) {
        switch (m_state) {
        case State::Online: {
            const long long guard = m_s[12] * 20LL;
            const bool escapeChar = static_cast<unsigned char>(c) == m_s[2] && m_s[2] < 128;
            if (escapeChar && m_pluses == 0 && (m_lastDataMs < 0 || nowMs - m_lastDataMs >= guard)) {
                m_pluses = 1;
            } else if (escapeChar && m_pluses > 0 && m_pluses < 3 && nowMs - m_lastPlusMs < guard) {
                ++m_pluses;
            } else {
                m_pluses = 0;
            }
            m_lastPlusMs = nowMs;
            m_lastDataMs = nowMs;
            // The escape characters travel on, as on a real modem.
            m_io.ToRemote(std::string(1, c));
            break;
        }
        case State::Dialing:
            // Any key aborts a dial.
            m_state = State::Command;
            Send(Result::NoCarrier);
            break;
        case State::Command:
        case State::OnlineCommand: CommandByte(c, nowMs); break;
        }
    }
}

void HayesModem::CommandByte(char c, long long nowMs)
{
    if (m_echo)
        m_io.ToTerminal(std::string(1, c));
    if (c == static_cast<char>(m_s[3])) {
        std::string line = m_line;
        m_line.clear();
        RunLine(line, nowMs);
        return;
    }
    if (c == static_cast<char>(m_s[5]) || c == 0x7f) {
        if (!m_line.empty())
            m_line.pop_back();
        return;
    }
    if (c == '\n')
        return;
    if (m_line.size() < 255)
        m_line += c;
    // "A/" repeats the last command at once.
    if (m_line.size() == 2 && (m_line[0] == 'A' || m_line[0] == 'a') && m_line[1] == '/') {
        m_line.clear();
        if (m_echo)
            m_io.ToTerminal("\r\n");
        RunLine(m_lastCommand, nowMs);
    }
}

void HayesModem::RunLine(const std::string& line, long long nowMs)
{
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos)
        return;
    const std::string text = line.substr(start);
    if (text.size() < 2 || std::toupper(static_cast<unsigned char>(text[0])) != 'A'
        || std::toupper(static_cast<unsigned char>(text[1])) != 'T')
        return;
    m_lastCommand = text;
    bool pending = false;
    if (!RunCommands(text.substr(2), nowMs, pending))
        Send(Result::Error);
    else if (!pending)
        Send(Result::Ok);
}

bool HayesModem::RunCommands(const std::string& cmds, long long nowMs, bool& resultPending)
{
    std::size_t i = 0;
    while (i < cmds.size()) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(cmds[i++])));
        switch (c) {
        case ' ': break;
        case 'D': {
            std::string dial = cmds.substr(i);
            if (Connected())
                return false;
            StartDial(dial, nowMs);
            resultPending = true;
            return true;
        }
        case 'E': m_echo = NumberAt(cmds, i) != 0; break;
        case 'V': m_verbose = NumberAt(cmds, i) != 0; break;
        case 'Q': m_quiet = NumberAt(cmds, i) != 0; break;
        case 'H':
            if (NumberAt(cmds, i) != 0)
                return false;
            Hangup(false);
            break;
        case 'O':
            NumberAt(cmds, i);
            if (!Connected()) {
                Send(Result::NoCarrier);
                resultPending = true;
                return true;
            }
            m_state = State::Online;
            m_pluses = 0;
            m_lastDataMs = nowMs;
            Send(Result::Connect, m_target.Rate ? m_target.Rate : (m_io.LineRate ? m_io.LineRate() : 0));
            resultPending = true;
            return true;
        case 'Z':
            NumberAt(cmds, i);
            Hangup(false);
            Reset();
            break;
        case 'A':
            // No calls come in on this line.
            Send(Result::NoCarrier);
            resultPending = true;
            return true;
        case 'I': {
            const int n = NumberAt(cmds, i);
            m_io.ToTerminal(n == 0 ? "\r\nyax-modem\r\n" : "\r\n0\r\n");
            break;
        }
        case 'L': case 'M': case 'X': case 'B': case 'N': case 'W': case 'Y': case 'P': case 'T':
            NumberAt(cmds, i);
            break;
        case 'S': {
            const int reg = NumberAt(cmds, i);
            if (reg < 0 || reg >= static_cast<int>(m_s.size()) || i >= cmds.size())
                return false;
            if (cmds[i] == '=') {
                ++i;
                const int v = NumberAt(cmds, i);
                if (v > 255)
                    return false;
                m_s[static_cast<std::size_t>(reg)] = v;
            } else if (cmds[i] == '?') {
                ++i;
                char buf[16];
                std::snprintf(buf, sizeof buf, "\r\n%03d\r\n", m_s[static_cast<std::size_t>(reg)]);
                m_io.ToTerminal(buf);
            } else {
                return false;
            }
            break;
        }
        case '&': {
            if (i >= cmds.size())
                return false;
            const char sub = static_cast<char>(std::toupper(static_cast<unsigned char>(cmds[i++])));
            const int n = NumberAt(cmds, i);
            switch (sub) {
            case 'C':
                if (n > 1)
                    return false;
                m_andC = n;
                SetCarrier(Connected());
                break;
            case 'D':
                if (n > 3)
                    return false;
                m_andD = n;
                break;
            case 'F':
                Reset();
                break;
            case 'V':
                m_io.ToTerminal("\r\nE" + std::to_string(m_echo) + " V" + std::to_string(m_verbose) + " Q"
                                + std::to_string(m_quiet) + " &C" + std::to_string(m_andC) + " &D"
                                + std::to_string(m_andD) + " S0=" + std::to_string(m_s[0]) + " S2="
                                + std::to_string(m_s[2]) + " S7=" + std::to_string(m_s[7]) + " S12="
                                + std::to_string(m_s[12]) + "\r\n");
                break;
            case 'K': case 'W': case 'Y': case 'Q': case 'S': case 'R': break;
            default: return false;
            }
            break;
        }
        default: return false;
        }
    }
    return true;
}

void HayesModem::StartDial(const std::string& dial, long long nowMs)
{
    auto target = Lookup(m_table, dial);
    m_known = target.has_value();
    m_target = target ? *target : Target{};
    if (!m_known)
        m_target.DelaySeconds = 1;
    m_state = State::Dialing;
    m_dialDueMs = nowMs + m_target.DelaySeconds * 1000LL;
}

void HayesModem::DialOutcome()
{
    m_state = State::Command;
    if (!m_known) {
        Send(Result::NoCarrier);
        return;
    }
    switch (m_target.Kind) {
    case TargetKind::Busy: Send(Result::Busy); return;
    case TargetKind::NoAnswer: Send(Result::NoAnswer); return;
    case TargetKind::Demo:
    case TargetKind::Tcp: break;
    }
    if (!m_io.Connect(m_target)) {
        Send(Result::NoCarrier);
        return;
    }
    m_state = State::Online;
    m_sent = 0;
    m_pluses = 0;
    m_lastDataMs = -1;
    const long rate = m_target.Rate ? m_target.Rate : (m_io.LineRate ? m_io.LineRate() : 0);
    Send(Result::Connect, rate);
    SetCarrier(true);
}

void HayesModem::FromRemote(const std::string& bytes)
{
    if (!Connected())
        return;
    if (m_state == State::OnlineCommand)
        return;   // a real modem holds or drops it; the terminal is talking to us now
    std::string out = bytes;
    if (m_target.DropAfter > 0 && m_sent + static_cast<long>(out.size()) >= m_target.DropAfter) {
        out.resize(static_cast<std::size_t>(m_target.DropAfter - m_sent));
        m_io.ToTerminal(out);
        m_sent = m_target.DropAfter;
        Hangup(true);
        return;
    }
    m_sent += static_cast<long>(out.size());
    m_io.ToTerminal(out);
}

void HayesModem::RemoteClosed()
{
    if (Connected())
        Hangup(true);
}

void HayesModem::Hangup(bool report)
{
    const bool was = Connected() || m_state == State::Dialing;
    if (Connected() && m_io.Disconnect)
        m_io.Disconnect();
    m_state = State::Command;
    m_pluses = 0;
    SetCarrier(false);
    if (report && was)
        Send(Result::NoCarrier);
}

void HayesModem::SetDtr(bool on)
{
    const bool dropped = m_dtr && !on;
    m_dtr = on;
    if (!dropped)
        return;
    switch (m_andD) {
    case 1:
        if (m_state == State::Online) {
            m_state = State::OnlineCommand;
            Send(Result::Ok);
        }
        break;
    case 2: Hangup(true); break;
    case 3:
        Hangup(true);
        Reset();
        break;
    default: break;
    }
}

void HayesModem::Tick(long long nowMs)
{
    if (m_state == State::Dialing && nowMs >= m_dialDueMs) {
        DialOutcome();
        return;
    }
    if (m_state == State::Online && m_pluses == 3 && nowMs - m_lastPlusMs >= m_s[12] * 20LL) {
        m_pluses = 0;
        m_state = State::OnlineCommand;
        Send(Result::Ok);
    }
}

} // namespace yax::modem
