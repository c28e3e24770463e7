// The command side of the emulated modem, apart from any I/O: AT commands with echo,
// result codes in words or digits, S-registers, the "+++" escape with its guard time,
// DTR and carrier rules, and the states of a call. The program around it moves bytes
// and reports time; the modem asks it through Io to place and end calls.
#pragma once

#include "tools/modem/NumberTable.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace yax::modem {

enum class Result { Ok, Connect, Ring, NoCarrier, Error, NoDialtone, Busy, NoAnswer };

class HayesModem {
public:
    struct Io {
        std::function<void(const std::string&)> ToTerminal;
        // Opens the call to a demo or TCP target; false when it cannot be reached.
        std::function<bool(const Target&)> Connect;
        std::function<void(const std::string&)> ToRemote;
        std::function<void()> Disconnect;
        std::function<void(bool)> Carrier;   // DCD as the terminal should see it
        std::function<long()> LineRate;      // the terminal line's rate, for CONNECT
    };

    HayesModem(Io io, std::vector<NumberEntry> table);

    // Bytes typed on the terminal side, at the time nowMs (a monotonic clock).
    void FromTerminal(const std::string& bytes, long long nowMs);
    // Data of the connection, already decoded.
    void FromRemote(const std::string& bytes);
    // The connection ended from the far side.
    void RemoteClosed();
    void SetDtr(bool on);
    // Runs what is due by nowMs: the escape's closing guard time, a dial's outcome.
    void Tick(long long nowMs);

    bool Connected() const { return m_state == State::Online || m_state == State::OnlineCommand; }
    bool Online() const { return m_state == State::Online; }
    bool Carrier() const { return m_carrier; }
    int Register(int n) const { return m_s[static_cast<std::size_t>(n)]; }

private:
    enum class State { Command, Dialing, Online, OnlineCommand };

    void Reset();
    void CommandByte(char c, long long nowMs);
    void RunLine(const std::string& line, long long nowMs);
    // Runs the commands after "AT"; false on an error. A dial leaves the result to later.
    bool RunCommands(const std::string& cmds, long long nowMs, bool& resultPending);
    void StartDial(const std::string& dial, long long nowMs);
    void DialOutcome();
    void Hangup(bool report);
    void Send(Result r, long rate = 0);
    void SetCarrier(bool on);

    Io m_io;
    std::vector<NumberEntry> m_table;
    State m_state = State::Command;
    std::array<int, 40> m_s{};
    bool m_echo = true, m_verbose = true, m_quiet = false;
    int m_andC = 1, m_andD = 2;
    bool m_dtr = true;
    bool m_carrier = false;
    std::string m_line;
    std::string m_lastCommand;
    // The escape: pluses counted after a guard time of silence.
    long long m_lastDataMs = -1;
    long long m_lastPlusMs = 0;
    int m_pluses = 0;
    // A dial in progress.
    Target m_target;
    bool m_known = false;
    long long m_dialDueMs = 0;
    long m_sent = 0;   // bytes delivered to the terminal in this call
};

} // namespace yax::modem
